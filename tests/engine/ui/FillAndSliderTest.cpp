// Image fill fractions clamp and reach the draw list with their method and origin; sliders keep
// their value inside [min, max] and size their fill rectangle by it.

#include <limits>

#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// Sets fill and slider values, including ones out of range, and compares both the stored value and
// what reaches the draw list. Stored values are read straight after the setter, while draw items
// are looked up after an engine step, which carries the change over. The fill table reuses one
// image for all rows, so each row sets method, origin and amount anew. The slider test works on a
// bar 400 units wide, covering pixels 340 to 740, and runs as one sequence in which later steps
// build on the range and value left by earlier ones.
struct FillCase {
  FillMethod method;
  int origin;
  float set;
  float amount;
  int effectiveOrigin;
  float radialStart;
};

class FillTest : public UiFixture {};

TEST_F(FillTest, FillFractionsClampAndCarryTheirMethod) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* ring = MakeBox(canvas, "LoadCover", {0, 0}, {200, 200});
  Image* image = ring->AddComponent<Image>();
  // Radial origins 0, 1, 2 and 3 start at 180, 90, 0 and 270 degrees; the other methods report 0.
  // Origin 3 is valid for a radial fill but unknown to a horizontal one, which falls back to 0.
  // NaN has a row because it fails every ordered comparison and can slip through a simple clamp.
  const FillCase cases[] = {
      {FillMethod::Radial, 2, 0.25f, 0.25f, 2, 0.0f},
      {FillMethod::Radial, 0, 1.5f, 1.0f, 0, 180.0f},
      {FillMethod::Radial, 1, -0.2f, 0.0f, 1, 90.0f},
      {FillMethod::Radial, 3, 0.5f, 0.5f, 3, 270.0f},
      {FillMethod::Radial, 7, 0.5f, 0.5f, 0, 180.0f},  // unknown origin reads as 0
      {FillMethod::Horizontal, 1, 2.0f, 1.0f, 1, 0.0f},
      {FillMethod::Horizontal, 0, -1.0f, 0.0f, 0, 0.0f},
      {FillMethod::Horizontal, 3, 0.75f, 0.75f, 0, 0.0f},
      {FillMethod::Vertical, 1, 0.3f, 0.3f, 1, 0.0f},
      {FillMethod::Horizontal, 0, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0, 0.0f},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " origin " << c.origin << " set " << c.set);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image->FillAmount(), c.amount);
    engine.Step();
    const UiDrawItem* item = ItemOf(ring, UiDrawKind::Image);
    // An item is required even in the rows whose amount is 0: an empty fill is still listed.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->fillMethod, c.method);
    EXPECT_FLOAT_EQ(item->fillAmount, c.amount);
    EXPECT_EQ(item->fillOrigin, c.effectiveOrigin);
    EXPECT_FLOAT_EQ(item->radialStartDegrees, c.radialStart);
  }
  image->sprite = "icon_fireball";
  image->SetAlpha(0.25f);
  engine.Step();
  EXPECT_EQ(ItemOf(ring, UiDrawKind::Image)->sprite, "icon_fireball");
  EXPECT_FLOAT_EQ(ItemOf(ring, UiDrawKind::Image)->color.w, 0.25f);
}

class SliderTest : public UiFixture {};

TEST_F(SliderTest, ValueStaysInsideItsRangeAndSizesTheFill) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* bar = MakeBox(canvas, "damageBar", {0, 0}, {400, 40});
  Slider* slider = bar->AddComponent<Slider>();
  GameObject* area = MakeRect(bar, "Fill Area", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  GameObject* fill = MakeRect(area, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  fill->AddComponent<Image>();
  // Both horizontal anchors are at the left edge, so the handle is 20 units wide and takes the
  // area's full height.
  GameObject* knob = MakeRect(area, "Handle", {0, 0}, {0, 1}, {0, 0}, {20, 0});
  knob->AddComponent<Image>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->handleRect = knob->GetComponent<RectTransform>();

  slider->SetMinValue(0.75f);
  slider->SetMaxValue(1.0f);
  slider->SetValue(0.875f);
  // (0.875 - 0.75) / (1.0 - 0.75) = 0.5.
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.5f);
  engine.Step();
  const UiDrawItem* item = ItemOf(fill, UiDrawKind::Image);
  ASSERT_NE(item, nullptr);
  // Half of 400 is 200, growing from the bar's left edge at 540 - 200 = 340. The handle is centred
  // on the fill's end at 540, so its own left edge is 10 less.
  EXPECT_NEAR(item->boundsMax.x - item->boundsMin.x, 200.0f, 1e-3f);
  EXPECT_NEAR(item->boundsMin.x, 340.0f, 1e-3f);
  EXPECT_NEAR(ItemOf(knob, UiDrawKind::Image)->boundsMin.x, 540.0f - 10.0f, 1e-3f);

  slider->SetValue(5.0f);
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
  slider->SetValue(0.0f);
  // Zero is below the range and lands on the minimum, not on 0.
  EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.0f);
  engine.Step();
  EXPECT_NEAR(ItemOf(fill, UiDrawKind::Image)->boundsMax.x - ItemOf(fill, UiDrawKind::Image)->boundsMin.x, 0.0f, 1e-3f);

  // Raising the minimum past the value drags the value along; equal bounds read as empty.
  slider->SetMinValue(0.9f);
  EXPECT_FLOAT_EQ(slider->Value(), 0.9f);
  slider->SetMaxValue(0.9f);
  // With both bounds at 0.9 the fraction would be 0 / 0, so it is defined as 0.
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.0f);
  // The maximum is raised before the minimum is lowered, and a quarter of the new range is 0 +
  // 0.25 * 100 = 25.
  slider->SetMaxValue(100.0f);
  slider->SetMinValue(0.0f);
  slider->SetNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(slider->Value(), 25.0f);

  slider->direction = SliderDirection::RightToLeft;
  engine.Step();
  item = ItemOf(fill, UiDrawKind::Image);
  // A quarter of 400 is 100, now measured from the right edge: 740 - 100 = 640.
  EXPECT_NEAR(item->boundsMin.x, 340.0f + 300.0f, 1e-3f);
  EXPECT_NEAR(item->boundsMax.x, 740.0f, 1e-3f);
}

}  // namespace
}  // namespace ui_test
