#pragma once
// Small component, record and asset types for the content tests, and a set of content files that
// uses every kind of field.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/content/Template.h"

namespace content_test {

enum class Side { Forward, Backward, Right, Left };

struct Beep {
  float pitch = 0.0f;
};

struct Stats : engine::Record {
  static void DescribeFields(engine::TypeBuilder<Stats>& r);
  int health = 250;
  float damageMultiplier = 1.0f;
  std::vector<int> upgradeCosts;
};

struct PoolEntry {
  static void DescribeFields(engine::TypeBuilder<PoolEntry>& r);
  std::string poolName;
  const engine::Template* enemyPrefab = nullptr;
  int poolSize = 10;
};

struct Pattern : engine::Record {
  static void DescribeFields(engine::TypeBuilder<Pattern>& r);
  std::vector<PoolEntry> entries;
  int maxEnemyCount = 150;
};

// Records every lifecycle callback into a shared list.
class Probe : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<Probe>& r);
  static std::vector<std::string>& Events();

  int value = 1;
  float speed = 2.5f;
  bool flag = false;
  std::string label;
  Side side = Side::Forward;
  engine::Vec3 offset{0.0f};
  engine::Color tint{1.0f};
  engine::Quat turn{engine::kIdentity};
  uint32_t mask = 0;
  int layerIndex = 0;
  std::string tagName;
  std::string sceneName;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Probe> other;
  std::vector<engine::Ref<engine::GameObject>> points;
  Stats* stats = nullptr;
  Pattern* pattern = nullptr;
  const engine::Template* prefab = nullptr;
  const Beep* beep = nullptr;

  void OnCreate() override { Events().push_back("create " + gameObject().name); }
  void OnEnable() override { Events().push_back("enable " + gameObject().name); }
  void OnStart() override { Events().push_back("start " + gameObject().name); }
};

class Needy : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<Needy>& r);
  Stats* stats = nullptr;
  engine::Ref<engine::GameObject> anchor;
};

void RegisterTestTypes();

// project.json, two scenes, three templates (one a variant), two record files and an asset.
std::map<std::string, std::string> BaseFiles();

}  // namespace content_test
