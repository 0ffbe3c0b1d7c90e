/*
 * Accumulates speed times frame time into an offset and writes it, negated, to the renderer found
 * at start. Without a renderer the update returns before the offset advances.
 */
#include "game/utility/MaterialOffsetAnimator.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/render/Renderers.h"

namespace game {

DS_FIELDS(MaterialOffsetAnimator) {
  r.Doc("Scrolls its object's mesh texture along v.");
  r.Field("timer", &MaterialOffsetAnimator::timer).Doc("starting offset");
  r.Field("speed", &MaterialOffsetAnimator::speed).Doc("texture units per second");
}

void MaterialOffsetAnimator::OnStart() {
  mat = gameObject().GetComponent<engine::MeshRenderer>();
  if (!mat)
    log().Warning("MaterialOffsetAnimator on '" + gameObject().name +
                  "': no MeshRenderer on the object; nothing scrolls");
}

void MaterialOffsetAnimator::OnUpdate() {
  engine::MeshRenderer* renderer = mat.Get();
  if (!renderer) return;
  timer += engine().time().DeltaTime() * speed;
  // From 0 at speed 0.5, two seconds give v = -1. The u offset is overwritten with 0 every frame.
  renderer->textureOffset = engine::Vec2(0.0f, -timer);
}

}  // namespace game
