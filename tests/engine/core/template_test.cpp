// Template copies (references inside one file, inactive templates, placement)
// and reflected settings (load, save, copy).

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "engine/core/object_template.h"
#include "engine/core/scene.h"
#include "tests/engine/core/core_test_support.h"

namespace bloom::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds objects from JSON written to temporary content, and compares what the scene or the
// settings functions return with the values in that JSON. TemplateTest instantiates whole
// templates and follows their waking through the journal, where PoseRecorder and Probe leave lines
// that TakeJournal reads. SettingsTest instantiates one pair of objects, then loads, saves and
// copies the Linker on the first, whose references point at the second. Both fixtures write their
// files in the constructor, because a template has to exist before Resources can load it.
constexpr float kEps = 1e-4f;

// Writes where its object stands when it wakes.
class PoseRecorder : public Component {
 public:
  // Rounds to whole numbers so the line can be compared as exact text: 89.9999 degrees still reads
  // "angle 90". As the pose is read inside Awake, the line proves that placement was finished
  // before the component woke, not merely by the time the test looked.
  void Awake() override {
    Vec3 p = transform().position();
    Journal().push_back("awake at " + std::to_string(static_cast<int>(std::lround(p.x))) + "," +
                        std::to_string(static_cast<int>(std::lround(p.y))) + " angle " +
                        std::to_string(static_cast<int>(std::lround(transform().eulerZDegrees()))));
  }
};

class TemplateTest : public EngineTest {
 protected:
  TemplateTest() {
    ComponentRegistry::Get().Register<PoseRecorder>("PoseRecorder");
    // The Linker paths start at the template's root: "" is the root itself and "Crown/Flower" a
    // grandchild. "body" names an object too, but resolves to the Body component on it. Trunk
    // gives its position directly instead of inside a "transform" block.
    content.Write("Prefabs/Tree.json", R"({
      "name": "Tree", "tag": "Tree",
      "transform": {"position": [1, 2, 0], "angle": 90, "scale": [2, 2, 1]},
      "components": [{"type": "Linker", "target": "Crown/Flower", "body": "Trunk",
                      "targets": ["", "Trunk", "Crown/Flower"]},
                     {"type": "PoseRecorder"}],
      "children": [
        {"name": "Trunk", "position": [0, -1], "components": [{"type": "Body", "mass": 5}]},
        {"name": "Crown", "children": [
          {"name": "Flower", "active": false, "components": [{"type": "Probe", "label": "Flower"}]}]}]})");
    content.Write("Prefabs/Sleeper.json", R"({"name": "Sleeper", "active": false,
      "components": [{"type": "Probe", "label": "Sleeper"}]})");
  }
  // A failure here is only recorded, since ASSERT macros cannot be used in a function that returns
  // a value. Callers therefore check the result themselves before dereferencing it.
  TemplateRef Load(const std::string& path) {
    TemplateRef t = Resources::Load<ObjectTemplate>(path);
    EXPECT_TRUE(t) << path;
    return t;
  }
  TempContent content;
};

TEST_F(TemplateTest, EachCopyRefersToItsOwnObjects) {
  TemplateRef tree = Load("Prefabs/Tree");
  ASSERT_TRUE(tree);
  // A deep copy of the JSON, taken before the first Instantiate. Comparing it afterwards shows
  // that making copies leaves the template unchanged, which matters because later copies are built
  // from the same object.
  nlohmann::json before = tree->root();
  GameObject* a = scene().Instantiate(*tree);
  GameObject* b = scene().Instantiate(*tree);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(tree->root(), before);
  for (GameObject* copy : {a, b}) {
    auto* linker = copy->GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    GameObject* flower = copy->FindChild("Crown/Flower");
    GameObject* trunk = copy->FindChild("Trunk");
    ASSERT_TRUE(flower && trunk);
    // Compared by address with objects looked up under this very copy, so a reference leading into
    // the other copy would fail. The flower is inactive, yet both the path lookup and the
    // reference still reach it.
    EXPECT_EQ(linker->target.get(), flower);
    EXPECT_EQ(linker->body.get(), trunk->GetComponent<Body>());
    EXPECT_EQ(linker->body->mass, 5);
    ASSERT_EQ(linker->targets.size(), 3u);
    EXPECT_EQ(linker->targets[0].get(), copy);
    EXPECT_EQ(linker->targets[1].get(), trunk);
    EXPECT_EQ(linker->targets[2].get(), flower);
    EXPECT_EQ(copy->tag(), "Tree");
    EXPECT_FALSE(flower->activeSelf());
  }
  // The template's own pose, and the inactive flower never woke.
  EXPECT_THAT(TakeJournal(), ElementsAre("awake at 1,2 angle 90", "awake at 1,2 angle 90"));
  EXPECT_NEAR(a->transform().localScale().x, 2, kEps);
  Vec3 trunk = a->FindChild("Trunk")->transform().position();
  EXPECT_NEAR(trunk.x, 3, kEps);  // (0, -1) scaled by 2 and turned by 90 degrees, from (1, 2)
  EXPECT_NEAR(trunk.y, 2, kEps);
}

TEST_F(TemplateTest, CopyPlacedWithPositionAndRotationWakesInPlaceUnderAnyParent) {
  TemplateRef tree = Load("Prefabs/Tree");
  ASSERT_TRUE(tree);
  GameObject* holder = scene().CreateObject("Holder");
  holder->transform().SetPosition({-4, 7, 0});
  holder->transform().SetRotation(Quat::FromEulerZDegrees(45));
  holder->transform().SetLocalScale({3, 3, 1});
  TakeJournal();
  // Position and rotation are world values and replace the template's own (1, 2) and 90 degrees.
  // Under a holder turned by 45 degrees, a world angle of 30 needs a local angle of -15, so taking
  // the arguments as local values would show up in both the pose and the journal.
  GameObject* copy = scene().Instantiate(*tree, {5, 6, 0}, Quat::FromEulerZDegrees(30), holder);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), holder);
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_NEAR(copy->transform().position().x, 5, kEps);
  EXPECT_NEAR(copy->transform().position().y, 6, kEps);
  EXPECT_NEAR(copy->transform().eulerZDegrees(), 30, kEps);
  EXPECT_THAT(TakeJournal(), ElementsAre("awake at 5,6 angle 30"));
}

TEST_F(TemplateTest, CopyUnderAParentTakesTheTemplatePoseAsLocal) {
  TemplateRef tree = Load("Prefabs/Tree");
  ASSERT_TRUE(tree);
  GameObject* holder = scene().CreateObject("Holder");
  holder->transform().SetPosition({10, 0, 0});
  // Without an explicit pose the template's (1, 2) counts as local, so under a holder at x = 10
  // the copy stands at x = 11. Its path now starts with "Holder", but the Linker path is still
  // resolved from the copy's root.
  GameObject* copy = scene().Instantiate(*tree, holder);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->path(), "Holder/Tree");
  EXPECT_NEAR(copy->transform().position().x, 11, kEps);
  EXPECT_EQ(copy->GetComponent<Linker>()->target.get(), copy->FindChild("Crown/Flower"));
}

TEST_F(TemplateTest, InactiveTemplateGivesInactiveCopiesThatWakeWhenActivated) {
  TemplateRef sleeper = Load("Prefabs/Sleeper");
  ASSERT_TRUE(sleeper);
  GameObject* plain = scene().Instantiate(*sleeper);
  GameObject* placed = scene().Instantiate(*sleeper, {1, 1, 0}, Quat::Identity());
  for (GameObject* copy : {plain, placed}) {
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
  }
  RunFrames();
  EXPECT_THAT(TakeJournal(), IsEmpty());
  // Only one of the two copies is activated. The single run of four lines expected below therefore
  // also proves that the other copy stayed asleep through both calls of RunFrames.
  placed->SetActive(true);
  RunFrames();
  EXPECT_THAT(TakeJournal(),
              ElementsAre("Sleeper:Awake", "Sleeper:OnEnable", "Sleeper:Start", "Sleeper:Update"));
}

TEST_F(TemplateTest, RepeatedLoadsShareOneCachedTemplate) {
  EXPECT_EQ(Load("Prefabs/Tree"), Load("Prefabs/Tree"));
}

// ---- reflected settings ------------------------------------------------------

// Every Linker setting, references to the "Other" object of the same file.
const char* const kAllSettings = R"(
  "count": 7, "ratio": 0.25, "flag": true, "text": "hello", "mode": 2,
  "offset": [3, 4], "point": [5, 6, 7], "tint": [0.5, 0.25, 0, 1], "weights": [1, 2, 3],
  "target": "Other", "body": "Other", "targets": ["Other", null])";

class SettingsTest : public EngineTest {
 protected:
  SettingsTest() {
    // The Linker sits on Owner while "Other" is Owner's sibling, so the path has to be resolved
    // from the file's root object and not from the object that holds the component.
    content.Write("Prefabs/Pair.json", std::string(R"({"name": "Pair", "children": [
                    {"name": "Owner", "components": [{"type": "Linker", )") +
                                           kAllSettings + R"(}]},
                    {"name": "Other", "components": [{"type": "Body", "mass": 2}]}]})");
    pair = scene().Instantiate(*Resources::Load<ObjectTemplate>("Prefabs/Pair"));
  }
  Linker& loaded() { return *pair->FindChild("Owner")->GetComponent<Linker>(); }
  GameObject* other() { return pair->FindChild("Other"); }

  TempContent content;
  // Each test that uses loaded() or other() checks this first, because a constructor cannot
  // contain ASSERT macros and both helpers dereference it.
  GameObject* pair = nullptr;
};

TEST_F(SettingsTest, LoadsEveryBuiltInKindOfSetting) {
  ASSERT_NE(pair, nullptr);
  Linker& l = loaded();
  EXPECT_EQ(l.count, 7);
  EXPECT_FLOAT_EQ(l.ratio, 0.25f);
  EXPECT_TRUE(l.flag);
  EXPECT_EQ(l.text, "hello");
  EXPECT_EQ(l.mode, Mode::flowers);
  EXPECT_EQ(l.offset, (Vec2{3, 4}));
  EXPECT_EQ(l.point, (Vec3{5, 6, 7}));
  EXPECT_EQ(l.tint, (Color{0.5f, 0.25f, 0, 1}));
  EXPECT_THAT(l.weights, ElementsAre(1, 2, 3));
  EXPECT_EQ(l.target.get(), other());
  EXPECT_EQ(l.body.get(), other()->GetComponent<Body>());
  ASSERT_EQ(l.targets.size(), 2u);
  EXPECT_EQ(l.targets[0].get(), other());
  // A null entry keeps its place in the list as an empty reference, which is why the size above is
  // 2 and not 1.
  EXPECT_FALSE(l.targets[1]);
}

TEST_F(SettingsTest, SavesReferencesAsPathsAndRoundTripsTheRest) {
  ASSERT_NE(pair, nullptr);
  nlohmann::json saved = SaveSettings(loaded());
  // Exact comparison works because fractions such as 0.25 and 0.5 survive the trip through float
  // unchanged; a value like 0.1 would come back slightly different. Only the references need
  // patching: the file says "Other", but saving writes the full scene path "Pair/Other".
  nlohmann::json expected = nlohmann::json::parse(std::string("{") + kAllSettings + "}");
  expected["target"] = expected["body"] = "Pair/Other";
  expected["targets"] = {"Pair/Other", nullptr};
  EXPECT_EQ(saved, expected);

  // Without references the saved form loads back to the same settings.
  Linker& l = loaded();
  l.target.reset();
  l.body.reset();
  l.targets.clear();
  nlohmann::json plain = SaveSettings(l);
  // This Linker belongs to no object, so loading settings needs only the component, the JSON and a
  // context. Saving it again and comparing the two forms covers all the saved settings at once,
  // and the empty log shows that no key drew a complaint.
  Linker fresh;
  LoadContext ctx("round trip");
  LogCapture log;
  EXPECT_TRUE(LoadSettings(fresh, plain, ctx));
  EXPECT_EQ(SaveSettings(fresh), plain);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsTest, CopySettingsCopiesEverySetting) {
  ASSERT_NE(pair, nullptr);
  Linker& from = loaded();
  auto* to = scene().CreateObject("Copy")->AddComponent<Linker>();
  CopySettings(from, *to);
  EXPECT_EQ(SaveSettings(*to), SaveSettings(from));
  // The reference is copied as it is: it still points at the object in the original pair and is
  // not looked up again near the new owner.
  EXPECT_EQ(to->target.get(), other());
  from.weights.push_back(9);  // a copy, not a share
  EXPECT_THAT(to->weights, ElementsAre(1, 2, 3));
  // Pins the full list of names. A setting missing from it could be absent from both saved forms
  // above, and their comparison would still pass.
  EXPECT_THAT(SettingNames(*to), ElementsAre("count", "ratio", "flag", "text", "mode", "offset", "point",
                                             "tint", "weights", "target", "body", "targets"));
}

TEST_F(SettingsTest, CopySettingsBetweenDifferentKindsIsAnErrorAndChangesNothing) {
  Body* body = other()->GetComponent<Body>();
  Probe* probe = MakeProbe("P");
  LogCapture log;
  // The mismatch compiles and is found only at run time, where it logs one error and leaves the
  // target's label as it was.
  CopySettings(*body, *probe);
  EXPECT_EQ(probe->label, "P");
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace bloom::test
