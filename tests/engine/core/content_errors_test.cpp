// Bad content: each fault is an error naming the file and the field or object,
// the faulty piece is skipped, the rest is built and nothing throws. Resource
// paths never leave the content folder.

#include <gmock/gmock.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/json_asset.h"
#include "engine/core/object_template.h"
#include "engine/core/scene.h"
#include "tests/engine/core/core_test_support.h"

namespace bloom::test {
namespace {

// One row of the table below: a faulty template, the words its error must contain, and a check on
// whatever was still built.
struct BadCase {
  const char* name;
  std::string text;                        // the template file
  std::vector<std::string> fragments;      // all in one error line, besides the file
  std::function<void(GameObject*)> check;  // what was built (nullptr when nothing was)
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would dump the struct's raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// EngineTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadContentTest : public EngineTest, public ::testing::WithParamInterface<BadCase> {
 protected:
  // Being a member of the derived class, the folder is made after the engine and removed before
  // the engine is destroyed.
  TempContent content;
};

TEST_P(BadContentTest, ErrorNamesFileAndFieldAndTheRestIsBuilt) {
  const BadCase& c = GetParam();
  content.Write("Prefabs/Bad.json", c.text);
  // Capturing starts before the load, since parse errors are logged there and others may come only
  // while the object is built or the frame runs.
  LogCapture log;
  GameObject* built = nullptr;
  // Loading, building and one frame all run inside the check, so an exception from any of these
  // stages fails the test. A load that gives null leaves `built` null, which NothingBuilt expects.
  EXPECT_NO_THROW({
    if (TemplateRef t = Resources::Load<ObjectTemplate>("Prefabs/Bad")) built = scene().Instantiate(*t);
    RunFrames();
  });
  // The file name and all fragments must share a single error line. Fragments spread over two
  // lines don't count, while further error lines are allowed, as some cases hold several faults.
  bool named = false;
  for (const LogLine& line : log.lines()) {
    if (line.level != LogLevel::Error || line.text.find("Prefabs/Bad") == std::string::npos) continue;
    bool all = true;
    for (const std::string& f : c.fragments) all = all && line.text.find(f) != std::string::npos;
    named = named || all;
  }
  EXPECT_TRUE(named) << "no error line names the file and " << ::testing::PrintToString(c.fragments);
  // An ASSERT inside a check returns only from that lambda, which is enough to keep its later
  // lines from using a null object.
  c.check(built);
}

void NothingBuilt(GameObject* o) { EXPECT_EQ(o, nullptr); }

// An object with a chain of `depth` children below it, each named "C".
std::string NestedChildren(int depth) {
  // Builds the text by repetition rather than recursion, so depth 20000 costs no stack here. Depth
  // 1 gives A > C > Leaf, so the leaf sits depth + 1 levels below A.
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"name": "C", "children": [)";
  text += R"({"name": "Leaf"})";
  for (int i = 0; i < depth; ++i) text += "]}";
  return R"({"name": "A", "children": [)" + text + "]}";
}

std::string SettingNestedInLists(int depth) {
  // Depth 2 gives "weights": [[]], so the nesting is in a setting's value and not in the object
  // tree.
  return R"({"name": "A", "components": [{"type": "Linker", "weights": )" + std::string(depth, '[') +
         std::string(depth, ']') + "}]}";
}

// Counts the steps down through first children, so the object passed in isn't counted: A > C >
// Leaf gives 2, and null or a childless object gives 0.
int ChainLength(GameObject* o) {
  int length = 0;
  for (; o && !o->children().empty(); o = o->children().front()) ++length;
  return length;
}

// Where an object is built, the checks look at two things: the faulty field kept its default, and
// valid neighbours, often placed after the fault, were still applied.
INSTANTIATE_TEST_SUITE_P(
    Templates, BadContentTest,
    ::testing::Values(
        BadCase{"MalformedJson", R"({"name": "A", "components": [)", {"malformed JSON"}, NothingBuilt},
        BadCase{"NotAnObject", "[1, 2]", {"one JSON object"}, NothingBuilt},
        BadCase{"UnknownComponentKind",
                R"({"name": "A", "components": [{"type": "Nope"}, {"type": "Body", "mass": 3}]})",
                {"object 'A'", "Nope"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  // The unknown kind leaves no placeholder behind; Body is the only component,
                  // although it came second in the list.
                  ASSERT_EQ(o->components().size(), 1u);
                  EXPECT_EQ(o->GetComponent<Body>()->mass, 3);
                }},
        BadCase{"UnknownSetting",
                R"({"name": "A", "components": [{"type": "Body", "massy": 3, "mass": 2}]})",
                {"object 'A'", "component 'Body'", "massy"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  EXPECT_EQ(o->GetComponent<Body>()->mass, 2);
                }},
        BadCase{"WrongValueType",
                R"({"name": "A", "components": [{"type": "Body", "mass": "heavy", "linearDrag": 0.5}]})",
                {"component 'Body'", "'mass'", "number"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  // 1 is Body's own default: the string is refused, and linearDrag after it is
                  // still read.
                  EXPECT_EQ(o->GetComponent<Body>()->mass, 1);
                  EXPECT_EQ(o->GetComponent<Body>()->linearDrag, 0.5f);
                }},
        BadCase{"WrongTypeInAList",
                R"({"name": "A", "components": [{"type": "Linker", "weights": [1, "x", 3]}]})",
                {"weights[1]"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  const auto& w = o->GetComponent<Linker>()->weights;
                  // The length is left open on purpose: only the good values at both ends are
                  // fixed, not what becomes of the bad middle entry.
                  ASSERT_FALSE(w.empty());
                  EXPECT_EQ(w.front(), 1);
                  EXPECT_EQ(w.back(), 3);
                }},
        BadCase{"FractionForAWholeNumber",
                R"({"name": "A", "components": [{"type": "Linker", "count": 2.5}]})",
                {"'count'"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  // 2.5 is neither cut to 2 nor rounded; count keeps its default, which is 3 and
                  // so can't be mistaken for a rounding down.
                  EXPECT_EQ(o->GetComponent<Linker>()->count, 3);
                }},
        BadCase{
            "ReferenceToAMissingObject",
            R"({"name": "A", "components": [{"type": "Linker", "target": "Crown/Nope", "targets": ["", "Gone"]}],
                    "children": [{"name": "Crown"}]})",
            {"'target'", "Crown/Nope"},
            [](GameObject* o) {
              ASSERT_NE(o, nullptr);
              auto* l = o->GetComponent<Linker>();
              EXPECT_FALSE(l->target);
              // An entry that can't be resolved stays in the list as an empty handle, so the other
              // entries keep their indexes.
              ASSERT_EQ(l->targets.size(), 2u);
              EXPECT_EQ(l->targets[0].get(), o);
              EXPECT_FALSE(l->targets[1]);
            }},
        BadCase{
            "ReferenceToAnObjectWithoutTheKind",
            R"({"name": "A", "components": [{"type": "Linker", "body": "Child"}], "children": [{"name": "Child"}]})",
            {"'body'", "Child"},
            [](GameObject* o) {
              ASSERT_NE(o, nullptr);
              // Child exists but has no Body, and a handle typed to a component needs that
              // component, so it stays empty.
              EXPECT_FALSE(o->GetComponent<Linker>()->body);
            }},
        BadCase{"ReferenceThatIsNotAPath",
                R"({"name": "A", "components": [{"type": "Linker", "target": 5}]})",
                {"'target'", "path"},
                [](GameObject* o) { EXPECT_NE(o, nullptr); }},
        BadCase{"BadObjectFields",
                R"({"name": "A", "tag": 3, "active": "yes", "children": 5, "colour": "red",
                    "components": [{"type": "Body"}]})",
                {"colour"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  // Each wrongly typed field falls back to its default (active, "Untagged")
                  // without stopping the fields after it. Only the unknown "colour" has to be
                  // named in the error.
                  EXPECT_TRUE(o->activeSelf());
                  EXPECT_EQ(o->tag(), "Untagged");
                  EXPECT_NE(o->GetComponent<Body>(), nullptr);
                }},
        BadCase{"BadTransform",
                R"({"name": "A", "transform": {"position": [1, "x"], "angle": "big", "scale": [2, 2, 1]}})",
                {"'position'"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  // A vector is taken whole or not at all: the valid 1 in front of the bad element
                  // isn't applied either.
                  EXPECT_EQ(o->transform().localPosition(), (Vec3{0, 0, 0}));
                  EXPECT_EQ(o->transform().localScale(), (Vec3{2, 2, 1}));
                }},
        BadCase{"PositionBeyondFloatRange",
                R"({"name": "A", "transform": {"position": [1e40, 2, 0], "scale": [2, 2, 1]}})",
                {"'position[0]'", "1e+40", "out of range"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  // 1e40 is a valid double but lies beyond a float's largest value, about 3.4e38.
                  // The whole position is refused, so y stays 0 and not 2.
                  EXPECT_EQ(o->transform().localPosition(), (Vec3{0, 0, 0}));
                  EXPECT_EQ(o->transform().localScale(), (Vec3{2, 2, 1}));
                }},
        BadCase{"GroundScaleOf1e20",
                R"({"name": "A", "position": [1, 2], "scale": [1e20, 1e20]})",
                {"'scale[0]'", "1e+20"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  // 1e20 would fit in a float, so this refusal comes from a tighter limit on scale
                  // than the one for positions above. The two-element position is still applied,
                  // with z at 0.
                  EXPECT_EQ(o->transform().localScale(), (Vec3{1, 1, 1}));
                  EXPECT_EQ(o->transform().localPosition(), (Vec3{1, 2, 0}));
                }},
        BadCase{"TooSmallScale",
                R"({"name": "A", "scale": [1e-9, 1, 1]})",
                {"'scale[0]'"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  // A scale has a lower limit too, and one component below it puts all three back
                  // to 1.
                  EXPECT_EQ(o->transform().localScale(), (Vec3{1, 1, 1}));
                }},
        BadCase{"HugeAngleAndZeroQuaternion",
                R"({"name": "A", "children": [{"name": "Q", "rotation": [0, 0, 0, 0]}], "angle": -1e39})",
                {"'angle'", "out of range"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  // w is 1 for the identity rotation. The angle is beyond float range and the
                  // child's quaternion has no length to normalize by, so both objects stay
                  // unrotated.
                  EXPECT_EQ(o->transform().localRotation().w, 1);
                  EXPECT_EQ(o->FindChild("Q")->transform().localRotation().w, 1);
                }},
        BadCase{"SettingBeyondFloatRange",
                R"({"name": "A", "components": [{"type": "Body", "mass": 1e40, "linearDrag": 0.5}]})",
                {"component 'Body'", "'mass'", "out of range"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  EXPECT_EQ(o->GetComponent<Body>()->mass, 1);
                  EXPECT_EQ(o->GetComponent<Body>()->linearDrag, 0.5f);
                }},
        BadCase{"WholeNumberBeyondItsType",
                R"({"name": "A", "components": [{"type": "Linker", "count": 9223372036854775807}]})",
                {"'count'", "9223372036854775807", "out of range"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  // The value is the largest signed 64-bit integer, so it parses without loss but
                  // doesn't fit an int; count stays 3 instead of wrapping to some other number.
                  EXPECT_EQ(o->GetComponent<Linker>()->count, 3);
                }},
        BadCase{"NumberBeyondDoubleRange",
                R"({"name": "A", "components": [{"type": "Body", "mass": 1e400}]})",
                {"malformed JSON"},
                NothingBuilt},
        BadCase{"ChildrenTwentyThousandDeep", NestedChildren(20000), {"nested more than 256"}, NothingBuilt},
        BadCase{"SettingThreeHundredThousandListsDeep",
                SettingNestedInLists(300000),
                {"nested more than 256"},
                NothingBuilt},
        BadCase{"ChildrenDeeperThanTheObjectLimit",
                NestedChildren(70),
                {"object 'A/C", "nested more than 64"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  // The text nests 143 JSON levels (2 for A, 2 for each of 70 C's, 1 for Leaf),
                  // which passes the document limit of 256 and reaches the object limit instead.
                  // The first 64 children are kept; the last six C's and the leaf are dropped.
                  EXPECT_EQ(ChainLength(o), 64);
                }},
        BadCase{"ComponentWithoutAKind",
                R"({"name": "A", "components": [{"mass": 1}, 5, {"type": "Body"}]})",
                {"\"type\""},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  // The entry without a type and the bare 5 are both skipped, which leaves Body
                  // alone.
                  EXPECT_EQ(o->components().size(), 1u);
                }},
        BadCase{"ChildThatIsNotAnObject",
                R"({"name": "A", "children": [5, {"name": "Ok"}]})",
                {"object 'A'"},
                [](GameObject* o) {
                  ASSERT_NE(o, nullptr);
                  EXPECT_NE(o->FindChild("Ok"), nullptr);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A component whose content it reads itself, strictly, and that throws on a gap.
class StrictReader : public Component {
 public:
  int updates = 0;
  // at() throws on a missing key, so this hook fails with the JSON library's own exception type
  // rather than the one Update throws.
  void Start() override { (void)nlohmann::json::parse(R"({"a": 1})").at("missing"); }
  void Update() override {
    // Counted before the throw, so the number shows how often the hook was entered, not how often
    // it finished.
    ++updates;
    throw std::runtime_error("unreadable level");
  }
};

using HookExceptionTest = EngineTest;

TEST_F(HookExceptionTest, ExceptionFromAHookIsLoggedWithItsObjectAndTheFrameGoesOn) {
  GameObject* level = scene().CreateObject("Level");
  auto* strict = level->AddComponent<StrictReader>();
  // A healthy probe on another object shows whether the frame carries on past the throwing one.
  Probe* bystander = MakeProbe("Bystander");
  LogCapture log;
  EXPECT_NO_THROW(RunFrames(2));
  // Update is called in both frames, although Start threw first and the earlier Update threw as
  // well: a failing component isn't switched off.
  EXPECT_EQ(strict->updates, 2);
  // Three errors name the object: one from Start, which runs once, and two from Update, one for
  // each frame. Only the Update pair carries the text counted on the next line.
  EXPECT_EQ(log.Count(LogLevel::Error, "'Level'"), 3);
  EXPECT_EQ(log.Count(LogLevel::Error, "unreadable level"), 2);
  std::vector<std::string> journal = TakeJournal();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Bystander:Update"), 2);
  (void)bystander;
}

// ---- resource paths -------------------------------------------------------------

class ResourcePathTest : public EngineTest {
 protected:
  ResourcePathTest() {
    // `content` is declared below but, like any member, is built before this body runs, so its
    // folder already exists.
    content.Write("Prefabs/Ok.json", R"({"name": "Ok"})");
    // A real file just outside the content folder, which the paths below try to reach.
    std::ofstream(content.root().parent_path() / (content.root().filename().string() + "-outside.json"))
        << R"({"name": "Outside"})";
  }
  ~ResourcePathTest() override {
    // The destructor body runs before `content` is destroyed, so root() can still be used to name
    // the file outside it.
    std::filesystem::remove(content.root().parent_path() /
                            (content.root().filename().string() + "-outside.json"));
  }
  // Leaves out ".json", as the loader adds it for a path like "Prefabs/Ok". The file does exist,
  // so a loader that followed the path would return an object and fail the test.
  std::string Outside() const { return "../" + content.root().filename().string() + "-outside"; }
  TempContent content;
};

TEST_F(ResourcePathTest, PathsThatLeaveTheContentFolderAreRefusedWithAnError) {
  // The list mixes climbing out directly, climbing out after entering a folder, absolute paths and
  // a backslash separator. The absolute path to Ok is refused although it points inside the
  // content folder: only relative paths are accepted.
  std::vector<std::string> refused = {Outside(),
                                      "Prefabs/../" + Outside(),
                                      "Prefabs/../../x",
                                      (content.root() / "Prefabs/Ok").string(),
                                      "/etc/hostname",
                                      "Prefabs\\Ok",
                                      ""};
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    LogCapture log;
    EXPECT_EQ(Resources::Load<ObjectTemplate>(path), nullptr);
    EXPECT_EQ(Resources::Load<JsonAsset>(path), nullptr);
    // One refusal for each of the two loads. The wording matters, as a plain "not found" error
    // would mean that the path had been looked up.
    EXPECT_EQ(log.Count(LogLevel::Error, "refused"), 2);
  }
}

TEST_F(ResourcePathTest, PathsInsideTheContentFolderLoad) {
  // Four spellings of the same file, with "." segments and with the extension written out.
  for (const char* path : {"Prefabs/Ok", "./Prefabs/Ok", "Prefabs/Ok.json", "Prefabs/./Ok"}) {
    SCOPED_TRACE(path);
    LogCapture log;
    TemplateRef t = Resources::Load<ObjectTemplate>(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->root().value("name", ""), "Ok");
    // No line of any level is allowed, so an accepted path loads without even a warning.
    EXPECT_TRUE(log.lines().empty());
  }
  LogCapture log;
  EXPECT_EQ(Resources::Load<ObjectTemplate>("Prefabs/Missing"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Prefabs/Missing"), 1);
  // With the third argument true, a missing file still gives null but logs nothing, so the count
  // below stays at the 1 from the first load.
  EXPECT_EQ(Resources::Load<ObjectTemplate>("Prefabs/Missing", true), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace bloom::test
