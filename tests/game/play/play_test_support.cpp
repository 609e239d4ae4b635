/*
 * Runs the play scene in tests without the game's own content or saved progress. Each PlayTest
 * writes small templates and a scene into a temporary content folder; the test adds its level
 * files and then calls StartPlayScene, which loads them through the normal engine path. Recording
 * components in that scene stand in for the presenters and append each call, with its time, to one
 * shared list. The tests move time forward in fixed frames, so recorded times can be compared
 * exactly to the frame. The list, the component registry and the level session outlive a test, so
 * the fixture's constructor prepares them again.
 */
#include "tests/game/play/play_test_support.h"

#include <unistd.h>

#include <fstream>

#include "app/registration.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/render/particle_effect.h"
#include "engine/store/store.h"
#include "game/play/level_session.h"
#include "game/progress/player_data.h"

namespace playtest {

using nlohmann::json;

// The list is static because the scene loader creates the recording components and a reload
// destroys them: the calls from before and after a reload stay together in one list.
std::vector<PresenterCall>& RecordingPresenters::calls() {
  static std::vector<PresenterCall> list;
  return list;
}

std::vector<std::string> RecordingPresenters::Names() {
  std::vector<std::string> out;
  for (const PresenterCall& c : calls()) out.push_back(c.what);
  return out;
}

namespace {
// Stamps the call with engine time, not the real clock, so differences between calls are whole
// numbers of frames.
void Record(std::string what) {
  RecordingPresenters::calls().push_back({std::move(what), bloom::Time::time()});
}

// std::to_string gives six decimals. The trailing zeros go first, then a point left at the end:
// 0.3 becomes "0.300000" and then "0.3"; 1 becomes "1.000000", "1." and then "1".
std::string Number(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

void RecordingCountdown::ShowNumber(int number) { Record("number " + std::to_string(number)); }
void RecordingWinDialog::Show(bool isShow) { Record(isShow ? "win" : "win hidden"); }
void RecordingFader::FadeIn(float fade, float duration) {
  Record("fade " + Number(fade) + " " + Number(duration));
}
// Tests compare these words literally, here and in the other recorders, so a changed word has to
// be changed in the tests too.
void RecordingPresenters::OnLevelStart() { Record("start"); }
void RecordingPresenters::OnLevelDone() { Record("done"); }
void RecordingPresenters::OnLevelRestart() { Record("restart"); }

// The previous root is read in the initializer list, before the body sets the new one, so that the
// destructor can put it back.
TempContent::TempContent() : previousRoot_(bloom::Resources::ContentRoot()) {
  static int counter = 0;
  // The process id keeps test programs running at the same time apart, and the counter separates
  // the folders made within one program.
  root_ = std::filesystem::temp_directory_path() /
          ("bloom_play_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  // A folder of this name may remain from an earlier process that had the same id; its files would
  // mix with the new content.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_);
  bloom::Resources::SetContentRoot(root_);
}

TempContent::~TempContent() {
  bloom::Resources::SetContentRoot(previousRoot_);
  // With an error code, remove_all reports a failed deletion there instead of throwing a
  // filesystem error out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

// The path is relative to the content root and has no .json ending; missing folders are created.
// Writing the same path again replaces the file, which is how a test swaps the scene that the
// fixture wrote.
void TempContent::Write(const std::string& path, const json& document) const {
  const std::filesystem::path file = root_ / (path + ".json");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << document.dump(1);
}

// Registers the kinds once per process, however many fixtures are built. The recorders need names
// here because the scene files refer to components by their type name.
void RegisterKinds() {
  static bool done = false;
  if (done) return;
  done = true;
  app::RegisterEverything();
  bloom::ComponentRegistry& registry = bloom::ComponentRegistry::Get();
  registry.Register<RecordingPresenters>("RecordingPresenters");
  registry.Register<RecordingCountdown>("RecordingCountdown");
  registry.Register<RecordingWinDialog>("RecordingWinDialog");
  registry.Register<RecordingFader>("RecordingFader");
}

void ResetProgress() {
  bloom::Services::Current().Reset();
  bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
}

// Sets both values of the first pack to the same level. Levels count from 1, as in the file name
// Levels/Level1.
void ChooseLevel(int level) {
  game::LevelsPackManager& pack = game::PlayerData::packs()[0];
  pack.lastOpenedLevel.setVal(level);
  pack.curLocalLevel.setVal(level);
}

namespace {

// The component finds its leaf and flowers by child name, so each name goes both into its list and
// onto a child. All of them start inactive and with no width or height.
json TreeTemplate(int flowers) {
  json names = json::array();
  json children = json::array({{{"name", "Leaf"}, {"active", false}, {"scale", {0, 0, 1}}}});
  for (int i = 0; i < flowers; ++i) {
    const std::string name = "Flower" + std::to_string(i);
    names.push_back(name);
    children.push_back({{"name", name}, {"active", false}, {"scale", {0, 0, 1}}});
  }
  return {{"name", "Tree"},
          {"tag", "LevelFigure"},
          {"components", {{{"type", "Tree"}, {"leafs", {"Leaf"}}, {"flowers", names}}}},
          {"children", children}};
}

json Sink(const char* name, const char* kind) {
  return {{"name", name}, {"tag", "LevelFigure"}, {"components", {{{"type", kind}}}}};
}

}  // namespace

// A drop has only the LiquidParticle component and no body, so nothing makes it fall. Level files
// refer to these templates without the leading Prefabs/, as in Test/Water, while the steam pool in
// WritePlayScene uses the full path.
void WriteTestTemplates(const TempContent& content) {
  content.Write(
      "Prefabs/Test/Water",
      {{"name", "Water"}, {"tag", "Metaball_liquid"}, {"components", {{{"type", "LiquidParticle"}}}}});
  content.Write("Prefabs/Test/Figure", {{"name", "Figure"}, {"tag", "LevelFigure"}});
  // The digit in the name is the number of flowers: Test/Tree4 has four.
  for (int flowers = 1; flowers <= 4; ++flowers)
    content.Write("Prefabs/Test/Tree" + std::to_string(flowers), TreeTemplate(flowers));
  content.Write("Prefabs/Test/Soil", Sink("Soil", "Ground"));
  content.Write("Prefabs/Test/Loss", Sink("Loss", "WaterFail"));
  content.Write("Prefabs/Test/Hot", Sink("Hot", "RedObject"));
  content.Write("Prefabs/Test/Puff",
                {{"name", "Puff"}, {"active", false}, {"components", {{{"type", "SteamObject"}}}}});
}

// Figures stand 2 units apart along x. Water follows in rows of 50, spaced 0.2 and starting at y =
// 5; the integer division picks the row, so drop 120 gets x = 0.2 * 20 = 4 and y = 5 + 0.2 * 2 =
// 5.4. No figures and no water give an empty list, which is still a valid level.
void WriteLevel(const TempContent& content, int number, const std::vector<std::string>& figures, int water) {
  json shapes = json::array();
  for (size_t i = 0; i < figures.size(); ++i)
    shapes.push_back({{"prefabPath", figures[i]}, {"position", {2.0 * static_cast<double>(i), 0, 0}}});
  for (int i = 0; i < water; ++i)
    shapes.push_back({{"prefabPath", "Test/Water"}, {"position", {0.2 * (i % 50), 5 + 0.2 * (i / 50), 0}}});
  content.Write("Levels/Level" + std::to_string(number), {{"levelShapes", shapes}});
}

void WritePlayScene(const TempContent& content, bool withPresenters) {
  json objects = json::array({
      {{"name", "Installer"}, {"components", {{{"type", "GameInstaller"}}}}},
      {{"name", "GameController"}, {"components", {{{"type", "GameController"}}}}},
      {{"name", "SteamPool"},
       {"position", {0, -20, 0}},
       {"components", {{{"type", "SteamPool"}, {"steamPrefab", "Prefabs/Test/Puff"}}}}},
  });
  // Leaving the presenters out lets a test check how the controller gets by without them.
  if (withPresenters)
    objects.push_back({{"name", "Presenters"},
                       {"components",
                        {{{"type", "RecordingPresenters"}},
                         {{"type", "RecordingCountdown"}},
                         {{"type", "RecordingWinDialog"}},
                         {{"type", "RecordingFader"}}}}});
  content.Write("Scenes/PlayScene", {{"objects", objects}});
}

// The kinds must be registered and the inject module added before a scene loads, since the scene
// file names the kinds and bus() asks the module for the scene's container. No scene is loaded
// here, so a test can still write its level first.
PlayTest::PlayTest() {
  RegisterKinds();
  engine.AddModule<bloom::InjectModule>();
  WriteTestTemplates(content);
  WritePlayScene(content);
  RecordingPresenters::calls().clear();
  game::LevelSession::Reset();
  ResetProgress();
}

// The clock setting is static and would otherwise carry over into the next test.
PlayTest::~PlayTest() { bloom::Time::SetRealClockForTests({}); }

// Write the level before calling this. The single frame lets the new components run their start. A
// failed ASSERT_TRUE leaves only this function, and the calling test goes on.
void PlayTest::StartPlayScene() {
  ASSERT_TRUE(engine.LoadSceneNow("PlayScene"));
  Frames(1);
}

void PlayTest::Frames(int count) {
  for (int i = 0; i < count; ++i) engine.Frame(kFrame);
}

void PlayTest::RunFor(double seconds) { RunUntil(bloom::Time::time() + seconds); }

// Runs whole frames until the time is reached, so a span between two frames is rounded up:
// RunFor(0.01) runs one frame. The 1e-6 absorbs rounding in the summed frame times, which could
// otherwise add a frame. A time already reached runs none.
void PlayTest::RunUntil(double time) {
  while (bloom::Time::time() + 1e-6 < time) engine.Frame(kFrame);
}

// The active scene needs its installer before this is called. The bus belongs to that scene, so
// ask again after a reload instead of keeping the reference.
bloom::SignalBus& PlayTest::bus() {
  bloom::SceneContainer* container = bloom::InjectModule::ContainerOf(engine.activeScene());
  EXPECT_TRUE(container && container->bus());
  return *container->bus();
}

// Looks the controller up on each call, so after a reload it gives the new one; a reference kept
// from before would point to a destroyed component.
game::GameController& PlayTest::controller() {
  game::GameController* c = game::GameController::instance();
  EXPECT_NE(c, nullptr);
  return *c;
}

}  // namespace playtest
