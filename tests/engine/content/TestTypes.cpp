/*
 * Binds the members of the content test types to the keys used in JSON, and supplies a matching
 * set of content files held in memory. The field descriptions set limits and mark plain integers
 * and strings that stand for layers, tags or scenes. RegisterTestTypes enters the types under the
 * names that the files use in "type", so it belongs before any loading of those files. The files
 * refer to one another by name, so renaming a record, template or beep means changing its users
 * too.
 */
#include "TestTypes.h"

#include <set>

namespace content_test {

DS_FIELDS(Stats) {
  r.Field("health", &Stats::health).Min(1);
  r.Field("damageMultiplier", &Stats::damageMultiplier).Min(0);
  // Count limits the length of the list, so the two costs in records/stats.json fit within the six
  // allowed.
  r.Field("upgradeCosts", &Stats::upgradeCosts).Count(0, 6).Min(0);
}

DS_FIELDS(PoolEntry) {
  r.Field("poolName", &PoolEntry::poolName);
  r.Field("enemyPrefab", &PoolEntry::enemyPrefab);
  r.Field("poolSize", &PoolEntry::poolSize).Min(1);
}

DS_FIELDS(Pattern) {
  r.Field("entries", &Pattern::entries);
  r.Field("maxEnemyCount", &Pattern::maxEnemyCount).Min(0);
  // Insert reports false for a name already in the set, so the error lands on the later entry:
  // with Grunt, Runner, Grunt it points to /entries/2/poolName. Empty names count as equal too, so
  // two entries without a name also collide.
  r.Check([](const Pattern& p, engine::CheckContext& c) {
    std::set<std::string> seen;
    for (size_t i = 0; i < p.entries.size(); ++i) {
      if (!seen.insert(p.entries[i].poolName).second) {
        c.Error("/entries/" + std::to_string(i) + "/poolName",
                "pool names must be unique (\"" + p.entries[i].poolName + "\" is used twice)");
      }
    }
  });
}

std::vector<std::string>& Probe::Events() {
  // Created on the first call and shared by every Probe, the list outlives single tests; events
  // from an earlier test remain until someone clears it through the returned reference.
  static std::vector<std::string> events;
  return events;
}

DS_FIELDS(Probe) {
  r.Field("value", &Probe::value);
  r.Field("speed", &Probe::speed).Range(0, 100);
  r.Field("flag", &Probe::flag);
  r.Field("label", &Probe::label);
  r.Field("side", &Probe::side);
  r.Field("offset", &Probe::offset);
  r.Field("tint", &Probe::tint);
  r.Field("turn", &Probe::turn);
  // The member types alone, an unsigned number, an int and two strings, do not show that these
  // four fields hold project names. The markers do, and Player.json accordingly writes the mask as
  // ["Ground", "Enemy"] and the layer index as "Enemy".
  r.Field("mask", &Probe::mask).LayerMask();
  r.Field("layerIndex", &Probe::layerIndex).Layer();
  r.Field("tagName", &Probe::tagName).Tag();
  r.Field("sceneName", &Probe::sceneName).SceneName();
  r.Field("target", &Probe::target);
  r.Field("other", &Probe::other);
  r.Field("points", &Probe::points);
  r.Field("stats", &Probe::stats);
  r.Field("pattern", &Probe::pattern);
  r.Field("prefab", &Probe::prefab);
  r.Field("beep", &Probe::beep);
}

// Both members start out empty, so a Needy that is given neither lacks two required values. No
// file in BaseFiles contains one.
DS_FIELDS(Needy) {
  r.Field("stats", &Needy::stats).Required();
  r.Field("anchor", &Needy::anchor).Required();
}

// PoolEntry is not registered by itself; it is reached through Pattern::entries.
void RegisterTestTypes() {
  auto& r = engine::Types();
  // Right stands before Left here because the enum declares them that way, giving 2 and 3;
  // swapping the strings would make "Left" in Player.json mean the wrong side.
  r.RegisterEnum<Side>("Side", {"Forward", "Backward", "Right", "Left"});
  r.RegisterComponent<Probe>();
  r.RegisterComponent<Needy>();
  r.RegisterRecord<Stats>();
  r.RegisterRecord<Pattern>();
  r.RegisterAssetKind<Beep>("beep", "beeps",
                            [](const engine::AssetFile& f, engine::Diagnostics& d) -> std::unique_ptr<Beep> {
                              // std::stof throws when the text holds no number or one out of
                              // range. Catching that here turns a bad file into a diagnostic with
                              // its path and a null result, while the text 880 gives a pitch of
                              // 880.
                              try {
                                auto b = std::make_unique<Beep>();
                                b->pitch = std::stof(f.text);
                                return b;
                              } catch (...) {
                                d.Error(f.path, "", "expected a pitch");
                                return nullptr;
                              }
                            });
}

// Returns a new map on each call, so a test can alter or remove a file without affecting others.
// The record in stats.json has no name inside and is referred to by its file name, while
// Pattern_Level names itself. The Runner entry omits its prefab and size, for which PoolEntry has
// the defaults null and 10.
std::map<std::string, std::string> BaseFiles() {
  return {
      {"project.json", R"({
        "scenes": ["First", "Second"],
        "tags": ["Untagged", "Player", "Enemy"],
        "layers": ["Default", "Ground", "Player", "Enemy"],
        "collisions": {"Player": ["Ground", "Enemy"], "Enemy": ["*"]}
      })"},
      {"records/stats.json", R"({"type": "Stats", "health": 300, "upgradeCosts": [50, 100]})"},
      {"records/patterns.json", R"({"records": [
        // the one pattern of the level
        {"type": "Pattern", "name": "Pattern_Level",
         "entries": [{"poolName": "Grunt", "enemyPrefab": "Enemy", "poolSize": 5}, {"poolName": "Runner"}]}
      ]})"},
      {"templates/Enemy.json", R"({
        "tag": "Enemy", "layer": "Enemy",
        "components": [{"type": "Probe", "value": 7, "stats": "stats", "target": "Model/Hand"}],
        "children": [{"name": "Model", "children": [{"name": "Hand"}]}]
      })"},
      {"templates/heroes/Player.json", R"({
        "tag": "Player", "layer": "Player", "position": [0, 1, 0], "rotation": [0, 90, 0],
        "components": [{"type": "Probe", "value": 3, "speed": 12.5, "flag": true, "label": "hero", "side": "Left",
                        "offset": [1, 2, 3], "tint": "#ff8000", "turn": [0, 45, 0], "mask": ["Ground", "Enemy"],
                        "layerIndex": "Enemy", "tagName": "Enemy", "sceneName": "Second",
                        "target": "Model/RightShoulder", "other": "Model/RightShoulder#Probe", "points": ["Model", "."],
                        "prefab": "Enemy", "pattern": "Pattern_Level", "beep": "high"}],
        "children": [
          {"name": "Model", "children": [
            {"name": "RightShoulder", "components": [{"type": "Probe", "value": 4, "target": "."}]}]},
          {"name": "Wing", "active": false, "scale": [2, 2, 2]}
        ]
      })"},
      {"templates/heroes/Player_Tutorial.json", R"({
        "template": "Player",
        "components": {"Probe": {"value": 99, "points": []}},
        "children": {"Model/RightShoulder": {"active": false, "components": {"Probe": {"enabled": false}}}},
        "addChildren": [{"name": "Extra", "components": [{"type": "Probe", "target": "Model"}]}]
      })"},
      {"scenes/First.json", R"({"objects": [
        {"name": "Manager", "components": [{"type": "Probe", "stats": "stats", "target": "Hero/Model"}]},
        {"template": "Player", "name": "Hero", "position": [5, 0, 0]}
      ]})"},
      {"scenes/Second.json", R"({"objects": [
        {"name": "Other", "components": [{"type": "Probe", "stats": "stats"}]}
      ]})"},
      {"beeps/high.json", "880"},
  };
}

}  // namespace content_test
