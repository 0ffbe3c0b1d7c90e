// Every skill of the game's table, taken in turn by a hero standing in the Level scene's crowd, does
// its part in hurting enemies: the ones that strike by themselves do so with the hands' weapons
// silent; the ones that change the hands' bullets make those bullets do more than they do without
// it; the cooldown cut makes a nova, taken first, do more than the nova alone. The same seed and the
// same 30 s of play each time, so the comparisons are between two runs of one deterministic fight.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyPool.h"
#include "game/records/SkillData.h"
#include "game/records/SkillUIScriptable.h"
#include "game/skills/PlayerSkillController.h"
#include "game/skills/SkillController.h"
#include "game/weapons/WeaponUser.h"
#include "tests/support/GameContent.h"
#include "tests/support/GameWorld.h"

namespace every_skill_test {
namespace {

// The skills that work through the hands' bullets, and the one that works through other skills.
const std::set<std::string> kBulletSkills = {"Side Bullets", "Drill Bullets", "Damage Boost"};
constexpr const char* kCooldownSkill = "Cooldown Reduction";
constexpr const char* kCooldownPartner = "Nova";
constexpr float kPlaySeconds = 30.0f;

// Health the crowd lost over the play, summed over every enemy out (each frame's loss of each).
float DamageDealt(const std::vector<std::string>& skills, bool hands) {
  testing_support::LevelWorld level;
  level.StepSeconds(6.0f);  // landed
  game::SkillController* chooser = game::SkillController::Instance.Get();
  game::PlayerSkillController* inventory = game::PlayerSkillController::Instance.Get();
  EXPECT_TRUE(chooser && inventory);
  if (!chooser || !inventory) return 0.0f;
  for (const std::string& name : skills) {
    const game::SkillData* record = chooser->skillUIElements->FindByName(name);
    EXPECT_NE(record, nullptr) << name;
    if (record) chooser->OnSelectSkill(record->skillPrefab, record->skillType);
  }
  level.engine().Step();
  if (!hands) {
    if (auto* weapons = inventory->gameObject().GetComponent<game::WeaponUser>()) weapons->StopShooting();
  }
  // Level-ups would pause the game for a window: without the chooser they offer nothing.
  level.engine().scene().Destroy(&chooser->gameObject());
  std::unordered_map<const game::EnemyBehaviour*, float> last;
  float dealt = 0.0f;
  for (int frame = 0; frame < static_cast<int>(kPlaySeconds * 60.0f); ++frame) {
    level.engine().Step();
    const game::EnemyPool* pool = game::EnemyPool::Instance.Get();
    if (!pool) continue;
    for (const engine::Ref<game::EnemyBehaviour>& ref : pool->ActiveEnemies()) {
      const game::EnemyBehaviour* e = ref.Get();
      if (!e) continue;
      auto [at, fresh] = last.try_emplace(e, e->enemyHealth);
      // A pooled enemy out again starts from its full health.
      if (!fresh && e->enemyHealth < at->second) dealt += at->second - e->enemyHealth;
      at->second = e->enemyHealth;
    }
  }
  if (level.logs().Contains("no SkillController in the scene")) {
    level.logs().ExpectContains("PlayerController: no SkillController in the scene; level-ups offer no skills");
  }
  return dealt;
}

TEST(EverySkillTest, EachSkillOfTheTableHurtsTheCrowdOrMakesWhatItChangesHurtMore) {
  const engine::Content* content = testing_support::GameContent();
  ASSERT_NE(content, nullptr);
  const std::vector<game::SkillUIScriptable*> tables = content->RecordsOf<game::SkillUIScriptable>();
  ASSERT_FALSE(tables.empty());
  const std::vector<game::SkillData>& records = tables.front()->skillDatas;
  EXPECT_EQ(records.size(), 12u);
  const float handsAlone = DamageDealt({}, true);
  const float partnerAlone = DamageDealt({kCooldownPartner}, false);
  EXPECT_GT(handsAlone, 0.0f);
  for (const game::SkillData& record : records) {
    const std::string& name = record.skillName;
    SCOPED_TRACE(name);
    if (kBulletSkills.count(name)) {
      const float with = DamageDealt({name}, true);
      std::printf("%-20s %8.0f with the hands (hands alone %.0f)\n", name.c_str(), with, handsAlone);
      EXPECT_GT(with, handsAlone);
    } else if (name == kCooldownSkill) {
      const float with = DamageDealt({kCooldownPartner, name}, false);
      std::printf("%-20s %8.0f with the %s (alone %.0f)\n", name.c_str(), with, kCooldownPartner, partnerAlone);
      EXPECT_GT(with, partnerAlone);
    } else {
      const float by = DamageDealt({name}, false);
      std::printf("%-20s %8.0f by itself\n", name.c_str(), by);
      EXPECT_GT(by, 0.0f);
    }
  }
}

}  // namespace
}  // namespace every_skill_test
