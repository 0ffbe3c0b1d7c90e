// Loading content: templates into objects, overrides, scenes and shared records, diagnostics.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "TestTypes.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "tests/support/LogCapture.h"

namespace {

using content_test::Probe;
using content_test::Stats;
using engine::GameObject;

// Gives the printed problems as text, both for failure messages and for the tests that search it
// for an expected line.
std::string Report(const engine::Content& c) {
  std::ostringstream s;
  c.Problems().Print(s);
  return s.str();
}

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The types must be known before a file is loaded, because component and record types are
    // looked up by name.
    content_test::RegisterTestTypes();
    // The list is shared by all Probe objects and outlives a single test, so events left by an
    // earlier test would break the exact comparisons below.
    Probe::Events().clear();
  }
  bool Load(const std::map<std::string, std::string>& files) { return content.LoadFiles(files); }
  // Returns null for a path that does not exist, so a test can also check that a child is absent.
  GameObject* Child(GameObject* o, std::string_view path) {
    engine::Transform* t = o->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }

  engine::Content content;  // outlives the engine, whose teardown still reads its records
  engine::Engine engine;
};

TEST_F(ContentTest, TemplateBuildsObjectsWithValuesAndReferencesIntoEachCopy) {
  ASSERT_TRUE(Load(content_test::BaseFiles())) << Report(content);
  // Templates are found by file name alone; the heroes folder is part of File() but not of the
  // name.
  const engine::Template* player = content.FindTemplate("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->File(), "content/templates/heroes/Player.json");

  GameObject* a = player->Instantiate(engine.scene());
  // The second copy gets a position and rotation of its own, while the first keeps the ones in the
  // template.
  GameObject* b = player->Instantiate(engine.scene(), engine::Vec3(9, 0, 0), engine::kIdentity);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->name, "Player");
  EXPECT_EQ(a->tag, "Player");
  EXPECT_EQ(a->layer, 2);
  EXPECT_FLOAT_EQ(a->transform().Position().y, 1.0f);
  EXPECT_NEAR(a->transform().LocalEulerAngles().y, 90.0f, 1e-3);
  EXPECT_FLOAT_EQ(b->transform().Position().x, 9.0f);
  // Looking up by path also finds inactive children.
  EXPECT_FALSE(Child(a, "Wing")->ActiveSelf());
  EXPECT_FLOAT_EQ(Child(a, "Wing")->transform().LocalScale().x, 2.0f);

  auto* p = a->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->value, 3);
  EXPECT_FLOAT_EQ(p->speed, 12.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hero");
  EXPECT_EQ(p->side, content_test::Side::Left);
  EXPECT_EQ(p->offset, engine::Vec3(1, 2, 3));
  // A colour channel of 128 out of 255 becomes about 0.502, and w is 1, fully opaque.
  EXPECT_NEAR(p->tint.y, 128.0f / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(p->tint.w, 1.0f);
  EXPECT_NEAR(engine::ToEuler(p->turn).y, 45.0f, 1e-3);
  // A mask has one bit per layer index: bits 1 and 3 give 2 + 8 = 10. The layerIndex below holds
  // the plain number 3 instead.
  EXPECT_EQ(p->mask, (1u << 1) | (1u << 3));
  EXPECT_EQ(p->layerIndex, 3);
  EXPECT_EQ(p->tagName, "Enemy");
  EXPECT_EQ(p->sceneName, "Second");
  // Compared by pointer: the field refers to the template the content owns, not to a copy of it.
  EXPECT_EQ(p->prefab, content.FindTemplate("Enemy"));
  EXPECT_EQ(p->pattern, content.FindRecord<content_test::Pattern>("Pattern_Level"));
  ASSERT_NE(p->beep, nullptr);
  EXPECT_FLOAT_EQ(p->beep->pitch, 880.0f);

  // References point inside the copy they belong to.
  for (GameObject* root : {a, b}) {
    // Run for both copies, since a reference resolved once and then shared would be right for the
    // first and wrong for the second.
    auto* probe = root->GetComponent<Probe>();
    GameObject* shoulder = Child(root, "Model/RightShoulder");
    EXPECT_EQ(probe->target.Get(), shoulder);
    EXPECT_EQ(probe->other.Get(), shoulder->GetComponent<Probe>());
    ASSERT_EQ(probe->points.size(), 2u);
    EXPECT_EQ(probe->points[0].Get(), Child(root, "Model"));
    EXPECT_EQ(probe->points[1].Get(), root);
    // The reference from child to root closes a loop with the root's target. Binding therefore
    // needs the whole copy to exist first.
    EXPECT_EQ(shoulder->GetComponent<Probe>()->target.Get(), root);
  }

  // A clone of a live copy remaps through the registered fields as well.
  GameObject* c = engine.scene().Instantiate(*a);
  EXPECT_EQ(c->GetComponent<Probe>()->target.Get(), Child(c, "Model/RightShoulder"));
  EXPECT_EQ(c->GetComponent<Probe>()->points[1].Get(), c);
}

TEST_F(ContentTest, RecordsAndNestedStructsHoldTheirValues) {
  ASSERT_TRUE(Load(content_test::BaseFiles())) << Report(content);
  Stats* stats = content.FindRecord<Stats>("stats");
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->Name(), "stats");
  EXPECT_EQ(stats->health, 300);
  EXPECT_FLOAT_EQ(stats->damageMultiplier, 1.0f);  // default kept
  EXPECT_EQ(stats->upgradeCosts, (std::vector<int>{50, 100}));
  auto* pattern = content.FindRecord<content_test::Pattern>("Pattern_Level");
  ASSERT_NE(pattern, nullptr);
  ASSERT_EQ(pattern->entries.size(), 2u);
  EXPECT_EQ(pattern->entries[0].enemyPrefab, content.FindTemplate("Enemy"));
  EXPECT_EQ(pattern->entries[0].poolSize, 5);
  EXPECT_EQ(pattern->entries[1].poolSize, 10);
  // Counts records of one type, so the Pattern record loaded beside the stats is left out.
  EXPECT_EQ(content.RecordsOf<Stats>().size(), 1u);
  // The name exists but belongs to a Pattern. Asking with the wrong type gives null and not a
  // pointer cast to the wrong class.
  EXPECT_EQ(content.FindRecord<Stats>("Pattern_Level"), nullptr);

  // Working copies and empty records made at run time.
  content_test::Pattern copy = *pattern;
  // The entries are held by value, so changing the copy must leave the loaded record as it was.
  copy.entries[0].poolSize = 1;
  EXPECT_EQ(pattern->entries[0].poolSize, 5);
  // A record made in code starts with the defaults of its fields and needs no content file.
  EXPECT_EQ(content_test::Pattern().maxEnemyCount, 150);
}

TEST_F(ContentTest, VariantsAndSceneInstancesApplyOverrides) {
  ASSERT_TRUE(Load(content_test::BaseFiles())) << Report(content);
  // Player_Tutorial is a variant: it starts from Player and states just its differences.
  GameObject* t = content.FindTemplate("Player_Tutorial")->Instantiate(engine.scene());
  EXPECT_EQ(t->name, "Player_Tutorial");
  auto* p = t->GetComponent<Probe>();
  EXPECT_EQ(p->value, 99);
  EXPECT_FLOAT_EQ(p->speed, 12.5f);                             // inherited
  EXPECT_EQ(p->target.Get(), Child(t, "Model/RightShoulder"));  // inherited reference, remapped
  // The base has two points, so an empty list shows that an override replaces the whole list and
  // is not merged with the inherited one.
  EXPECT_TRUE(p->points.empty());
  GameObject* shoulder = Child(t, "Model/RightShoulder");
  // The override is keyed by a path two levels down. It switches off the object and, separately,
  // the Probe on it.
  EXPECT_FALSE(shoulder->ActiveSelf());
  EXPECT_FALSE(shoulder->GetComponent<Probe>()->Enabled());
  GameObject* extra = Child(t, "Extra");
  ASSERT_NE(extra, nullptr);
  // An object added by the variant can refer to one it inherits, and the reference is bound inside
  // the same instance.
  EXPECT_EQ(extra->GetComponent<Probe>()->target.Get(), Child(t, "Model"));
  // The base template is untouched.
  GameObject* base = content.FindTemplate("Player")->Instantiate(engine.scene());
  EXPECT_EQ(base->GetComponent<Probe>()->value, 3);
  EXPECT_TRUE(Child(base, "Model/RightShoulder")->ActiveSelf());
  EXPECT_EQ(Child(base, "Extra"), nullptr);
}

TEST_F(ContentTest, InstantiateRunsCreateAndEnableInsideTheCallAndStartLater) {
  ASSERT_TRUE(Load(content_test::BaseFiles())) << Report(content);
  GameObject* e = content.FindTemplate("Enemy")->Instantiate(engine.scene());
  // There is no start event yet. Create and enable happen inside Instantiate, so the caller gets
  // an object that is already set up.
  EXPECT_EQ(Probe::Events(), (std::vector<std::string>{"create Enemy", "enable Enemy"}));
  // Its reference was bound before OnCreate could look at it.
  EXPECT_EQ(e->GetComponent<Probe>()->target.Get(), Child(e, "Model/Hand"));
  engine.Step();
  EXPECT_EQ(Probe::Events().back(), "start Enemy");
}

TEST_F(ContentTest, ScenesLoadByNameAndIndexAndShareRecordsAcrossLoads) {
  ASSERT_TRUE(Load(content_test::BaseFiles())) << Report(content);
  testing_support::LogCapture log(engine.log());
  // Connects the loaded content to the engine. From here on the engine knows the scenes by name
  // and by their index in the project's list.
  content.Attach(engine);
  ASSERT_NE(engine.GetSystem<engine::ContentSystem>(), nullptr);
  EXPECT_EQ(engine.scenes().SceneCount(), 2);
  // Indices follow the order in project.json, where First is 0 and Second is 1.
  EXPECT_EQ(engine.scenes().IndexOf("Second"), 1);
  engine.scenes().LoadImmediately(0);
  GameObject* manager = engine.scene().Find("Manager");
  ASSERT_NE(manager, nullptr);
  GameObject* hero = engine.scene().Find("Hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_FLOAT_EQ(hero->transform().Position().x, 5.0f);
  // The manager refers to an object below Hero, which comes after it in the scene, so references
  // are bound once the objects exist.
  EXPECT_EQ(manager->GetComponent<Probe>()->target.Get(), engine.scene().Find("Hero/Model"));
  // Every object of the scene was created before any started.
  std::vector<std::string> expected = {"create Manager", "enable Manager",       "create Hero",
                                       "enable Hero",    "create RightShoulder", "enable RightShoulder"};
  // The whole sequence is compared, so a start event mixed in among the creations would fail the
  // test.
  EXPECT_EQ(Probe::Events(), expected);

  Stats* stats = manager->GetComponent<Probe>()->stats;
  ASSERT_EQ(stats, content.FindRecord<Stats>("stats"));
  // Marks the shared record. If a later scene load built the record again from its file, this
  // value would fall back to 300.
  stats->health = 999;

  // A background load prepares in slices over several frames, then switches.
  auto load = engine.scenes().LoadSceneAsync("Second");
  ASSERT_NE(load, nullptr);
  float last = 0.0f;
  int frames = 0;
  // The cap of 20 frames keeps a load that does not finish from hanging the test; the checks after
  // the loop then fail instead.
  while (!load->IsDone() && frames < 20) {
    engine.Step();
    // Progress may stand still between frames but must not go back.
    EXPECT_GE(load->Progress(), last);
    last = load->Progress();
    ++frames;
  }
  // Finishing in a single frame would mean the work was not spread out.
  EXPECT_GT(frames, 1);
  engine.Step();
  EXPECT_EQ(engine.scenes().ActiveName(), "Second");
  // The switch replaces the previous scene, so its objects can no longer be found.
  EXPECT_EQ(engine.scene().Find("Manager"), nullptr);
  GameObject* other = engine.scene().Find("Other");
  ASSERT_NE(other, nullptr);
  // Same address as before the switch: scenes share the content's record and do not hold copies of
  // it.
  EXPECT_EQ(other->GetComponent<Probe>()->stats, stats);
  EXPECT_EQ(other->GetComponent<Probe>()->stats->health, 999);

  engine.scenes().LoadScene(0);
  // LoadScene takes effect with the next step, unlike LoadImmediately above, so the frame has to
  // run before the new scene is looked at.
  engine.Step();
  EXPECT_EQ(engine.scene().Find("Manager")->GetComponent<Probe>()->stats->health, 999);
}

TEST_F(ContentTest, ProjectGivesTagsLayersAndASymmetricCollisionTable) {
  ASSERT_TRUE(Load(content_test::BaseFiles())) << Report(content);
  const engine::ProjectSettings& p = content.Project();
  EXPECT_EQ(p.scenes, (std::vector<std::string>{"First", "Second"}));
  EXPECT_TRUE(p.HasTag("Untagged"));
  EXPECT_EQ(p.LayerIndex("Enemy"), 3);
  // An unknown name gives -1, which callers must check before using the result as a bit position
  // or an index.
  EXPECT_EQ(p.LayerIndex("Nope"), -1);
  // A pair counts in both directions however it was written, so 2 with 1 and 1 with 2 give the
  // same answer.
  EXPECT_TRUE(p.Collides(2, 1));
  EXPECT_TRUE(p.Collides(1, 2));
  // A pair that is not listed does not collide, not even a layer with itself.
  EXPECT_FALSE(p.Collides(2, 2));
  EXPECT_FALSE(p.Collides(0, 1));
  for (int l = 0; l < 4; ++l) EXPECT_TRUE(p.Collides(3, l)) << l;  // "*"
}

// One broken variant of the base files and the line it must produce.
struct BadCase {
  // Also becomes the name of the test, so it must stay unique after its spaces and signs have been
  // turned into underscores.
  const char* what;
  const char* file;
  const char* from;  // replaced in that file ("" = the whole file is `to`)
  const char* to;
  const char* expected;
};
// Prints the short description of a row, which says more in a failure than the bytes of five
// pointers.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

// Paths in the expected lines are JSON pointers, where a slash inside a key is written "~1": the
// key "Model/Left" appears as "/children/Model~1Left". The text is looked for inside the report,
// so a row may stop early, as the invalid JSON row does by leaving out the column number. The
// edits depend on the exact spelling and spacing of the base files, so a change to those files may
// require changing rows here.
const BadCase kBadCases[] = {
    {"unknown key (typo)", "templates/Enemy.json", "\"value\": 7", "\"valeu\": 7",
     "content/templates/Enemy.json: /components/0/valeu: unknown field \"valeu\" of Probe (did you mean \"value\"?)"},
    {"wrong type", "templates/Enemy.json", "\"value\": 7", "\"value\": \"seven\"",
     "content/templates/Enemy.json: /components/0/value: expected an integer (got \"seven\")"},
    {"fraction for an integer", "templates/Enemy.json", "\"value\": 7", "\"value\": 7.5",
     "content/templates/Enemy.json: /components/0/value: expected an integer (got 7.5)"},
    {"out of range", "templates/Enemy.json", "\"value\": 7", "\"speed\": 200",
     "content/templates/Enemy.json: /components/0/speed: must be <= 100 (got 200)"},
    {"out of range in a record list", "records/patterns.json", "\"poolSize\": 5", "\"poolSize\": 0",
     "content/records/patterns.json: /records/0/entries/0/poolSize: must be >= 1 (got 0)"},
    {"too many list entries", "records/stats.json", "[50, 100]", "[1, 2, 3, 4, 5, 6, 7]",
     "content/records/stats.json: /upgradeCosts: takes at most 6 entries (got 7)"},
    {"unknown enum name", "templates/heroes/Player.json", "\"Left\"", "\"Lefft\"",
     "content/templates/heroes/Player.json: /components/0/side: expected one of Forward, Backward, Right, Left (got "
     "\"Lefft\") (did you mean \"Left\"?)"},
    {"bad vector", "templates/heroes/Player.json", "[1, 2, 3]", "[1, 2]",
     "content/templates/heroes/Player.json: /components/0/offset: expected [x, y, z] (got a list of 2)"},
    {"missing record", "templates/Enemy.json", "\"stats\": \"stats\"", "\"stats\": \"stat\"",
     "content/templates/Enemy.json: /components/0/stats: no record named \"stat\" (did you mean \"stats\"?)"},
    {"record of the wrong type", "templates/heroes/Player.json", "\"Pattern_Level\"", "\"stats\"",
     "content/templates/heroes/Player.json: /components/0/pattern: expected the name of a Pattern record (got "
     "\"stats\", a Stats)"},
    {"missing template", "records/patterns.json", "\"enemyPrefab\": \"Enemy\"", "\"enemyPrefab\": \"Enemyy\"",
     "content/records/patterns.json: /records/0/entries/0/enemyPrefab: no template named \"Enemyy\" (did you mean "
     "\"Enemy\"?)"},
    {"missing asset", "templates/heroes/Player.json", "\"beep\": \"high\"", "\"beep\": \"hihg\"",
     "content/templates/heroes/Player.json: /components/0/beep: no beep named \"hihg\" (did you mean \"high\"?)"},
    {"missing object path", "templates/Enemy.json", "\"Model/Hand\"", "\"Model/Hnad\"",
     "content/templates/Enemy.json: /components/0/target: no object at path \"Model/Hnad\" in template \"Enemy\" (did "
     "you mean \"Hand\"?)"},
    {"missing component at a path", "templates/heroes/Player.json", "\"Model/RightShoulder#Probe\"", "\"Model\"",
     "content/templates/heroes/Player.json: /components/0/other: \"Model\" has no Probe component (it has none)"},
    {"missing scene path", "scenes/First.json", "\"Hero/Model\"", "\"Heroo/Model\"",
     "content/scenes/First.json: /objects/0/components/0/target: no object at path \"Heroo/Model\" in the scene (did "
     "you mean \"Hero\"?)"},
    {"unknown tag", "templates/Enemy.json", "\"tag\": \"Enemy\"", "\"tag\": \"Enmy\"",
     "content/templates/Enemy.json: /tag: unknown tag \"Enmy\" (did you mean \"Enemy\"?)"},
    {"unknown layer in a mask", "templates/heroes/Player.json", "[\"Ground\", \"Enemy\"]", "[\"Ground\", \"Enmy\"]",
     "content/templates/heroes/Player.json: /components/0/mask/1: unknown layer \"Enmy\" (did you mean \"Enemy\"?)"},
    {"unknown scene name", "templates/heroes/Player.json", "\"sceneName\": \"Second\"", "\"sceneName\": \"Third\"",
     "content/templates/heroes/Player.json: /components/0/sceneName: no scene named \"Third\" in the build list"},
    {"unknown component type", "templates/Enemy.json", "\"type\": \"Probe\"", "\"type\": \"Prob\"",
     "content/templates/Enemy.json: /components/0/type: unknown component type \"Prob\" (did you mean \"Probe\"?)"},
    {"unknown record type", "records/stats.json", "\"type\": \"Stats\"", "\"type\": \"Stat\"",
     "content/records/stats.json: /type: unknown record type \"Stat\" (did you mean \"Stats\"?)"},
    {"unknown object key", "templates/Enemy.json", "\"layer\"", "\"layre\"",
     "content/templates/Enemy.json: /layre: unknown key \"layre\" of an object (did you mean \"layer\"?)"},
    {"override of a missing child", "templates/heroes/Player_Tutorial.json", "Model/RightShoulder", "Model/Left",
     "content/templates/heroes/Player_Tutorial.json: /children/Model~1Left: no child \"Model/Left\" under "
     "\"Player_Tutorial\" (children: Model, Wing)"},
    {"override of a missing component", "templates/heroes/Player_Tutorial.json", "{\"Probe\": {\"value\": 99",
     "{\"Needy\": {\"value\": 99",
     "content/templates/heroes/Player_Tutorial.json: /components/Needy: no component \"Needy\" on \"Player_Tutorial\" "
     "(it has Probe)"},
    {"components listed on a template instance", "scenes/First.json", "\"name\": \"Hero\"",
     "\"name\": \"Hero\", \"components\": []",
     "content/scenes/First.json: /objects/1/components: expected an object of overrides keyed by component type (got "
     "an empty list); add components with \"addComponents\""},
    {"template made from itself", "templates/Enemy.json", "\"tag\": \"Enemy\",", "\"template\": \"Enemy\", ",
     "content/templates/Enemy.json: /template: template \"Enemy\" is made from itself"},
    {"duplicate record name", "records/patterns.json", "{\"poolName\": \"Runner\"}]}",
     "{\"poolName\": \"Runner\"}]}, {\"type\": \"Stats\", \"name\": \"stats\"}",
     "content/records/stats.json: a second record named \"stats\" (also content/records/patterns.json /records/1)"},
    {"broken cross-record rule", "records/patterns.json", "\"poolName\": \"Runner\"", "\"poolName\": \"Grunt\"",
     "content/records/patterns.json: /records/0/entries/1/poolName: pool names must be unique (\"Grunt\" is used "
     "twice)"},
    {"required field left empty", "scenes/Second.json", "\"type\": \"Probe\", \"stats\": \"stats\"",
     "\"type\": \"Needy\", \"stats\": \"stats\"",
     "content/scenes/Second.json: /objects/0/components/0: Needy on \"Other\" needs \"anchor\""},
    {"scene missing from the folder", "project.json", "\"Second\"]", "\"Second\", \"Third\"]",
     "content/project.json: /scenes/2: no scene file for \"Third\" (expected content/scenes/Third.json)"},
    {"unknown layer in the collision table", "project.json", "[\"Ground\", \"Enemy\"]", "[\"Ground\", \"Enemyy\"]",
     "content/project.json: /collisions/Player/1: unknown layer \"Enemyy\" (did you mean \"Enemy\"?)"},
    {"invalid JSON", "templates/Enemy.json", "\"children\"", "children",
     "content/templates/Enemy.json: invalid JSON: parse error at line 4, column"},
    {"absurdly deep nesting", "records/stats.json", "[50, 100]",
     "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
     "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
     "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
     "[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]",
     "content/records/stats.json: invalid JSON: nested more than 256 levels deep at line 1"},
    {"asset loader's own problem", "beeps/high.json", "", "\"x\"", "content/beeps/high.json: expected a pitch"},
    {"file no loader reads", "sounds/shot.json", "", "{}",
     "content/sounds/shot.json: no loader reads this folder (is the module that owns it registered?)"},
};

// ContentTest already derives from Test, so the parameter is added through the interface class and
// not through TestWithParam, which would bring in a second Test base.
class BadContent : public ContentTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContent, ReportsTheProblemWithFileAndJsonPath) {
  const BadCase& c = GetParam();
  auto files = content_test::BaseFiles();
  // Indexing adds the file when the base set lacks it, so a row with an empty "from" can also
  // bring in a new file.
  std::string& text = files[c.file];
  if (std::string(c.from).empty()) {
    text = c.to;
  } else {
    // The first match in the file is the one replaced, so a row's text must be distinct enough to
    // hit the place its expected path names.
    size_t at = text.find(c.from);
    // Stops when the base files no longer contain the row's text. Without this, replace would be
    // called with an invalid position and throw.
    ASSERT_NE(at, std::string::npos) << c.what << ": fixture text not found";
    text.replace(at, std::string(c.from).size(), c.to);
  }
  EXPECT_FALSE(Load(files));
  std::string report = Report(content);
  // Searched and not compared as a whole, because one mistake may lead to further problems in the
  // same report.
  EXPECT_NE(report.find(c.expected), std::string::npos) << c.what << "\nexpected: " << c.expected << "\ngot:\n"
                                                        << report;
}

INSTANTIATE_TEST_SUITE_P(Diagnostics, BadContent, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& p) {
                           std::string name;
                           // GoogleTest accepts letters, digits and underscores in names: "unknown
                           // key (typo)" becomes "unknown_key__typo_".
                           for (const char* c = p.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

TEST_F(ContentTest, EveryProblemOfAFileIsReportedAtOnce) {
  auto files = content_test::BaseFiles();
  // The text holds six separate mistakes at different depths: the tag, three fields of one
  // component, a component type and a child without a name.
  files["templates/Enemy.json"] = R"({
    "tag": "Enemies",
    "components": [
      {"type": "Probe", "value": "x", "speeed": 1, "stats": "nobody"},
      {"type": "Nope"}
    ],
    "children": [{"name": "Model"}, {"components": []}]
  })";
  EXPECT_FALSE(Load(files));
  std::string r = Report(content);
  // Each part is looked for on its own, so the order of the reports is left open.
  for (const char* part : {"/tag: unknown tag", "/components/0/value: expected an integer",
                           "/components/0/speeed: unknown field", "/components/0/stats: no record named",
                           "/components/1/type: unknown component type", "/children/1: missing \"name\""}) {
    EXPECT_NE(r.find(std::string("content/templates/Enemy.json: ") + part), std::string::npos) << part << "\n" << r;
  }
  // The loader kept going: the other files still loaded.
  EXPECT_NE(content.FindRecord<Stats>("stats"), nullptr);
  // LoadFiles returned false, yet what was loaded stays available, which lets a later file's
  // problems show in the same run.
  EXPECT_NE(content.FindTemplate("Player"), nullptr);
}

TEST_F(ContentTest, CheckContentReadsAFolderAndDescribeListsTheRegistry) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that happen at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("ds_content_check_" + std::to_string(::getpid()));
  // Clears what an interrupted run with the same id may have left; extra files there would change
  // the counts below.
  fs::remove_all(dir);
  for (auto& [rel, text] : content_test::BaseFiles()) {
    // Opening a stream does not create folders, so the parents have to exist first.
    fs::create_directories((dir / rel).parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // CheckContent reads it.
    std::ofstream(dir / rel) << text;
  }
  std::ostringstream ok;
  EXPECT_EQ(engine::CheckContent(dir.string(), ok), 0) << ok.str();
  // The counts follow from the base files: scenes First and Second, templates Player, Enemy and
  // Player_Tutorial, records stats and Pattern_Level.
  EXPECT_NE(ok.str().find("content check: ok (2 scenes, 3 templates, 2 records)"), std::string::npos) << ok.str();

  // Opening the stream again cuts the file to nothing first, so the new text replaces the valid
  // record.
  std::ofstream(dir / "records/stats.json") << R"({"type": "Stats", "health": 0})";
  std::ostringstream bad;
  EXPECT_EQ(engine::CheckContent(dir.string(), bad), 1);
  // The problem line and the summary are matched as one piece, which shows that nothing is printed
  // between them and that the count is one.
  EXPECT_NE(bad.str().find("content/records/stats.json: /health: must be >= 1 (got 0)\ncontent check: 1 problem"),
            std::string::npos)
      << bad.str();
  fs::remove_all(dir);

  std::ostringstream doc;
  // Takes no content, just a stream: the description is made from the registered types and not
  // from loaded files.
  engine::DescribeContent(doc);
  std::string d = doc.str();
  EXPECT_NE(d.find("### Probe"), std::string::npos);
  // The columns are name, type, default and range. The upper limit of 100 is the one that rejects
  // a speed of 200 in the table of bad cases.
  EXPECT_NE(d.find("| `speed` | number | 2.5 | 0 … 100 |"), std::string::npos);
  // The limit of 6 entries is the same one the row with seven upgrade costs runs into, so the
  // description and the loader agree.
  EXPECT_NE(d.find("| `upgradeCosts` | list of integer | [] | ≥ 0; at most 6 entries |"), std::string::npos);
  EXPECT_NE(d.find("### PoolEntry"), std::string::npos);
  EXPECT_NE(d.find("`Side`: \"Forward\", \"Backward\", \"Right\", \"Left\""), std::string::npos);
}

}  // namespace
