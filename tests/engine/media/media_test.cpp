// Video decoding and playback in game time, the prepared notice, broken clips,
// finding the video module, and which links may be opened.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/media/internal/video_module.h"
#include "engine/media/link_opener.h"
#include "engine/media/media_registration.h"
#include "engine/media/video_decoder.h"
#include "engine/media/video_player.h"
#include "engine/render/render_registration.h"
#include "engine/render/sprite_renderer.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = BLOOM_CONTENT_DIR;
const fs::path kPromo = kContent / "Video/Promo.webm";

TEST(VideoDecoderTest, DecodesEveryFrameOfTheClipAtTheAskedSize) {
  std::string error;
  // The size asked for is half the clip's own: the module test below opens the same file with 0
  // for both sides and gets a width of 270.
  auto decoder = VideoDecoder::Open(kPromo, 135, 240, error);
  ASSERT_NE(decoder, nullptr) << error;
  EXPECT_NEAR(decoder->frameDuration(), 1.0 / 30.0, 1e-6);
  PixelSurface frame;
  // Both start at -1 so that the first frame, stamped 0, already counts as later than the last
  // one.
  double seconds = -1, last = -1;
  int frames = 0;
  while (decoder->ReadFrame(frame, seconds)) {
    EXPECT_GT(seconds, last);
    last = seconds;
    ++frames;
  }
  EXPECT_EQ(frames, 300);  // 10 s at 30 frames a second
  EXPECT_EQ(frame.width(), 135);
  EXPECT_EQ(frame.height(), 240);
  // The game's sky is at the top of the picture: the top row of the surface, rows being bottom-up.
  Rgba8 top = frame.at(60, 239), bottom = frame.at(60, 0);
  EXPECT_GT(top.b, top.r) << "sky blue on the top row";
  EXPECT_GT(bottom.r, bottom.b) << "brown earth on the bottom row";
  // The loop above ended because no frame was left, so this rewinds from the very end; the next
  // frame read must be the first one again.
  ASSERT_TRUE(decoder->Rewind());
  ASSERT_TRUE(decoder->ReadFrame(frame, seconds));
  EXPECT_NEAR(seconds, 0.0, 1e-9);
}

TEST(VideoModuleTest, LoadsFromTheFirstFolderThatHoldsItElseEveryVideoIsUnavailable) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folders.
  const fs::path scratch = fs::temp_directory_path() / ("bloom_module_" + std::to_string(::getpid()));
  const fs::path empty = scratch / "empty", broken = scratch / "broken", built = BLOOM_MODULE_DIR;
  const fs::path other = scratch / "other";  // a shared object that links nothing, but not the video module
  fs::create_directories(empty);
  fs::create_directories(broken);
  fs::create_directories(other);
  // The temporary stream closes at the end of this statement, so the text is on disk before any
  // module is loaded.
  std::ofstream(broken / "bloom-ffmpeg-video.so") << "not a shared object";
  // The copy carries the video module's file name, so the name alone cannot tell it from the real
  // one.
  fs::copy_file(BLOOM_STRANGER_MODULE, other / "bloom-ffmpeg-video.so");
  struct Case {
    std::vector<fs::path> folders;
    bool available;
    const char* because;
  };
  // Order matters in the folder lists. An empty folder is passed over, so {empty, built} works,
  // but the search stops at the first folder that holds the file: {broken, built} stays
  // unavailable although the second folder has a good module.
  const Case cases[] = {
      {{}, false, "no bloom-ffmpeg-video.so"},
      {{empty}, false, "no bloom-ffmpeg-video.so"},
      {{broken, built}, false, "broken/bloom-ffmpeg-video.so"},
      {{other}, false, "is not the game's module"},
      {{empty, built}, true, ""},
  };
  for (const Case& c : cases) {
    const VideoModule module = VideoModule::Load(c.folders);
    ASSERT_EQ(module.available(), c.available) << c.because << ": " << module.problem();
    std::string error;
    auto decoder = module.Open(kPromo, 0, 0, error);
    if (c.available) {
      ASSERT_NE(decoder, nullptr) << error;
      EXPECT_EQ(decoder->width(), 270);
      EXPECT_TRUE(module.problem().empty());
    } else {
      EXPECT_EQ(decoder, nullptr);
      // Open must repeat the module's own problem, so whoever opens a clip learns why no video can
      // play.
      EXPECT_EQ(error, module.problem());
      // Searching backwards from position 0 can only match at the very start, which makes this a
      // "starts with" check.
      EXPECT_EQ(error.rfind("video unavailable (", 0), 0u) << error;
      EXPECT_NE(error.find(c.because), std::string::npos) << error;
    }
  }
  fs::remove_all(scratch);
}

class VideoPlayerTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so root_ holds its path and the engine exists
  // here. The types are registered before any test adds a component or loads a clip.
  VideoPlayerTest() {
    Resources::SetContentRoot(root_);
    RegisterRenderResources();
    RegisterRenderComponents();
    RegisterMediaResources();
    RegisterMediaComponents();
    fs::create_directories(root_ / "Video");
    // The tests of one process share the folder name, so a copy left by an earlier test must not
    // make this one fail.
    fs::copy_file(kPromo, root_ / "Video/Promo.webm", fs::copy_options::overwrite_existing);
    std::ofstream(root_ / "Video/Broken.webm") << "not a video at all";
  }
  // This body runs before the members are destroyed, so the cache is emptied while the engine
  // still exists, and the files go last.
  ~VideoPlayerTest() override {
    Resources::ClearCache();
    fs::remove_all(root_);
  }

  // The object's name matters: the missing clip's warning is looked up by "Screen". The clip is
  // set before the first frame runs.
  VideoPlayer* AddPlayer(const std::string& clip, bool loop) {
    GameObject* o = engine.activeScene().CreateObject("Screen");
    o->AddComponent<SpriteRenderer>();
    auto* player = o->AddComponent<VideoPlayer>();
    player->clip = Resources::Load<VideoClip>(clip, true);
    player->isLooping = loop;
    return player;
  }
  // Adding 0.5 before the cast rounds to the nearest frame instead of cutting down: 10.5 s gives
  // 630.5, so 630 frames, and a product just under a whole number loses none.
  void RunSeconds(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Frame(1.0f / 60.0f);
  }

  fs::path root_ = fs::temp_directory_path() / ("bloom_media_" + std::to_string(::getpid()));
  Engine engine;
};

TEST_F(VideoPlayerTest, PreparesOnceShowsTheFramesOnItsSpriteAndLoops) {
  VideoPlayer* player = AddPlayer("Video/Promo", true);
  int prepared = 0;
  // The first argument is the listener's owner, whose lifetime decides whether the call is still
  // made; here the player owns its own listener.
  player->AddPrepareCompletedListener(player, [&](VideoPlayer&) { ++prepared; });
  RunSeconds(0.5);
  EXPECT_EQ(prepared, 1);
  ASSERT_TRUE(player->isPrepared());
  auto* shown = player->gameObject().GetComponent<SpriteRenderer>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->sprite(), player->sprite());
  EXPECT_EQ(player->texture()->width(), 270);
  EXPECT_NEAR(player->time(), 0.5, 0.05);

  // The version is kept to show that the picture goes on changing, not only the clock.
  std::uint64_t version = player->texture()->version();
  RunSeconds(10.0);  // past the end: back at the start
  EXPECT_GT(player->texture()->version(), version);
  EXPECT_TRUE(player->isPlaying());
  // 0.5 s and 10 s make 10.5 s of play on a 10 s clip, so the time is back near 0.5. The count
  // below shows that looping does not prepare again.
  EXPECT_NEAR(player->time(), 0.5, 0.1);
  EXPECT_EQ(prepared, 1);
}

TEST_F(VideoPlayerTest, APlayerThatDoesNotLoopStopsOnTheLastFrame) {
  VideoPlayer* player = AddPlayer("Video/Promo", false);
  RunSeconds(10.5);
  EXPECT_FALSE(player->isPlaying());
  // The last of the 300 frames starts at 299 / 30 = 9.97 s, so a time above 9.9 means the player
  // stayed there and did not go back to 0.
  EXPECT_GT(player->time(), 9.9);
}

TEST_F(VideoPlayerTest, AMissingOrBrokenClipWarnsNamingItAndNeverPrepares) {
  struct Case {
    const char* clip;
    const char* named;
  };
  // The fixture writes Broken.webm as plain text but no Missing file at all. The broken clip is
  // named by its path, the missing one by the object that wanted it.
  for (const Case& c : {Case{"Video/Broken", "Video/Broken"}, Case{"Video/Missing", "Screen"}}) {
    LogCapture capture;
    VideoPlayer* player = AddPlayer(c.clip, true);
    int prepared = 0;
    player->AddPrepareCompletedListener(player, [&](VideoPlayer&) { ++prepared; });
    RunSeconds(1.0);
    EXPECT_EQ(prepared, 0) << c.clip;
    EXPECT_FALSE(player->isPrepared()) << c.clip;
    // One warning after 60 frames shows that the failure is reported once and not again on each
    // frame.
    EXPECT_EQ(capture.Count(LogLevel::Warning, c.named), 1) << c.clip;
  }
}

TEST_F(VideoPlayerTest, AListenerWhoseOwnerIsGoneIsNotCalled) {
  VideoPlayer* player = AddPlayer("Video/Promo", true);
  GameObject* listenerObject = engine.activeScene().CreateObject("Listener");
  auto* owner = listenerObject->AddComponent<SpriteRenderer>();
  int called = 0;
  player->AddPrepareCompletedListener(owner, [&](VideoPlayer&) { ++called; });
  // The owner goes before the first frame runs, so the listener is still waiting when its owner
  // disappears.
  engine.DestroyImmediate(listenerObject);
  RunSeconds(0.2);
  // The player must have become ready, or a count of 0 would prove nothing about the listener.
  EXPECT_TRUE(player->isPrepared());
  EXPECT_EQ(called, 0);
}

TEST(LinkOpenerTest, OnlyWebLinksReachTheHandler) {
  struct Case {
    const char* url;
    bool opens;
  };
  // The scheme may be in capitals, but it must be http or https, a host must follow the slashes,
  // and a space or line break anywhere refuses the link.
  const Case cases[] = {
      {"https://example.org/game", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/a?b=c#d", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path-without-host", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--flag", false},
      {"ftp://example.org", false},
      {"", false},
  };
  std::vector<std::string> opened;
  // The handler holds a reference to the local list, so it has to be taken out again before this
  // test returns.
  SetLinkHandler([&](std::string_view url) {
    opened.emplace_back(url);
    return true;
  });
  for (const Case& c : cases) {
    LogCapture capture;
    opened.clear();
    EXPECT_EQ(OpenLink(c.url), c.opens) << c.url;
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    if (!c.opens) {
      EXPECT_EQ(capture.Count(LogLevel::Warning, "refused"), 1) << c.url;
    }
  }
  // With an empty handler even a good link reports false, and the link is written to the log
  // instead.
  SetLinkHandler({});
  LogCapture capture;
  EXPECT_FALSE(OpenLink("https://example.org"));
  EXPECT_TRUE(capture.Contains("OpenLink: https://example.org"));
}

}  // namespace
}  // namespace bloom
