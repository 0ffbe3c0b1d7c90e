#pragma once
// The ammunition display of one weapon side: the rounds left over the magazine size, and a reload
// ring shown while the weapon reloads. The weapon in that arm drives it.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class WeaponCanvasController : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<WeaponCanvasController>& r);

  WeaponCanvasController() = default;
  WeaponCanvasController(const WeaponCanvasController&) = default;
  virtual ~WeaponCanvasController() = default;

  engine::Ref<engine::Text> ammoText;
  // Shown while reloading.
  engine::Ref<engine::GameObject> lockedImageParent;
  // The reload ring.
  engine::Ref<engine::Image> lockedImageRadialFill;
  engine::Ref<engine::Image> unlockedImage;
  int32_t magazine = 0;
  int32_t currentAmmo = 0;

  // The last one created.
  static inline engine::Ref<WeaponCanvasController> Instance;

  void OnCreate() override { Instance = this; }

  virtual void WeaponReloading();
  // value: the reload's progress, 0 to 1.
  virtual void ReloadIndicator(float value);
  virtual void Reloaded();
  virtual void SetTextAtStart(int currentAmmo);
  virtual void UpdateText(int currentAmmo);
  virtual void UpdateTextAfterUpdateMagazine();
  virtual void SetMagazine(int totalAmmo);

 private:
  void SetRing(float value);
};

}  // namespace game
