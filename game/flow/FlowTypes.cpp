/*
 * Makes the flow types known to the registry that engine::Types() returns. It is one plain list
 * with no conditions, and it takes effect when RegisterTypes is called, not by including the
 * headers. A new flow component needs its own line here to be registered by this function.
 */
#include "game/flow/FlowTypes.h"

#include "engine/content/Registry.h"
#include "game/flow/DontDestroy.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelDataKeeper.h"
#include "game/flow/LevelGenerator.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelStartButton.h"
#include "game/flow/LoadingProgressBar.h"
#include "game/flow/PreferenceManager.h"
#include "game/flow/SDKManager.h"
#include "game/flow/SceneSystem.h"
#include "game/flow/SceneTypes.h"
#include "game/flow/StoreManager.h"
#include "game/records/LevelDatas.h"

namespace game::flow {

void RegisterTypes() {
  auto& r = engine::Types();
  // Each value is paired with its text name by hand, so adding or renaming a SceneTypes value
  // means changing its pair here.
  r.RegisterEnum<SceneTypes>("SceneTypes", {{"None", SceneTypes::None},
                                            {"Logo", SceneTypes::Logo},
                                            {"Loading", SceneTypes::Loading},
                                            {"Game", SceneTypes::Game},
                                            {"MainMenu", SceneTypes::MainMenu}});
  // LevelDataKeeper and LevelGenerator each have a required field that points to this record.
  r.RegisterRecord<LevelDatas>();
  r.RegisterComponent<GameManager>();
  r.RegisterComponent<SceneSystem>();
  r.RegisterComponent<PreferenceManager>();
  r.RegisterComponent<SDKManager>();
  r.RegisterComponent<DontDestroy>();
  r.RegisterComponent<StoreManager>();
  r.RegisterComponent<LevelManager>();
  r.RegisterComponent<LevelGenerator>();
  r.RegisterComponent<LevelDataKeeper>();
  r.RegisterComponent<LoadingProgressBar>();
  r.RegisterComponent<LevelStartButton>();
}

}  // namespace game::flow
