/*
 * Follows pointer input round a loop: events set the flags of an InputState, a recorder stores
 * them by frame number, and a saved file plays them back into a new state. Input is stored as
 * frames of screen events or as strokes of world points at a fixed step, and converting takes the
 * caller's coordinate function. BeginFrame has to come before a frame's events, since it clears
 * the last frame's edges. Refused documents must log the file's name.
 */
#include "engine/input/replay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/core/log.h"

namespace bloom {
namespace {

using Kind = PointerEvent::Kind;

// The down and up flags are edges that last until the next BeginFrame, while held is the state
// after the last event. A click inside one frame therefore shows both edges, though held is
// already false.
TEST(InputState, MousePressAndReleaseInOneFrameFlagBoth) {
  InputState s;
  s.BeginFrame();
  s.Apply({Kind::MouseDown, {10, 20}, 0});
  s.Apply({Kind::MouseUp, {12, 20}, 0});
  EXPECT_TRUE(s.mouseWentDown());
  EXPECT_TRUE(s.mouseWentUp());
  EXPECT_FALSE(s.mouseHeld());
  s.BeginFrame();
  EXPECT_FALSE(s.mouseWentDown());
  EXPECT_FALSE(s.mouseWentUp());
  EXPECT_EQ(s.mousePosition(), Vec2(12, 20));
}

TEST(InputState, TouchesFollowFingerIds) {
  InputState s;
  s.Apply({Kind::TouchDown, {1, 1}, 7});
  s.Apply({Kind::TouchDown, {5, 5}, 9});
  s.Apply({Kind::TouchMove, {2, 2}, 7});
  ASSERT_EQ(s.touches().size(), 2u);
  EXPECT_EQ(s.touches()[0].fingerId, 7);
  EXPECT_EQ(s.touches()[0].position, Vec2(2, 2));
  s.BeginFrame();  // a finger lifted in a later frame than it went down goes at once
  s.Apply({Kind::TouchUp, {2, 2}, 7});
  ASSERT_EQ(s.touches().size(), 1u);
  EXPECT_EQ(s.touches()[0].fingerId, 9);
}

TEST(Replay, StrokesBecomeAPressMovesAndARelease) {
  // Point i falls on frame 30 + 2i, so the points take frames 30, 32 and 34. The release comes one
  // step after the last point, on frame 36.
  ReplayStroke stroke{30, {{0, 0}, {1, 0}, {2, 0}}, 2};
  auto frames = StrokesToFrames({stroke}, [](Vec2 w) { return Vec2(w.x * 10, w.y * 10 + 5); });
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[30][0].kind, Kind::MouseDown);
  EXPECT_EQ(frames[30][0].position, Vec2(0, 5));
  EXPECT_EQ(frames[32][0].kind, Kind::MouseMove);
  EXPECT_EQ(frames[34][0].position, Vec2(20, 5));
  EXPECT_EQ(frames[36][0].kind, Kind::MouseUp);
}

TEST(Replay, RecordingRoundTripsThroughTheFile) {
  auto file = (std::filesystem::temp_directory_path() /
               ("bloom_replay_roundtrip_" + std::to_string(::getpid()) + ".json"))
                  .string();
  InputRecorder rec(file);
  rec.Record(3, {{Kind::MouseDown, {1.5f, 2}, 0}});
  // A frame without events leaves no entry, so the three calls give the two frames counted below,
  // 3 and 5.
  rec.Record(4, {});
  rec.Record(5, {{Kind::TouchMove, {3, 4}, 2}, {Kind::MouseUp, {1.5f, 2}, 0}});
  ASSERT_TRUE(rec.Save());
  auto doc = LoadReplayFile(file);
  // Removed before the checks, since a failed ASSERT returns from the test at once and would leave
  // the file behind.
  std::remove(file.c_str());
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->frames.size(), 2u);
  EXPECT_EQ(doc->frames[5][0].kind, Kind::TouchMove);
  EXPECT_EQ(doc->frames[5][0].fingerId, 2);
  EXPECT_EQ(doc->frames[5][1].kind, Kind::MouseUp);

  ReplayInputSource source(*doc, nullptr);
  InputState s;
  s.BeginFrame();
  source.Poll(s, 3);
  EXPECT_TRUE(s.mouseWentDown());
  EXPECT_EQ(source.lastFrame(), 5);
}

TEST(Replay, RecordedPressesBecomeStrokesThatReplayOnTheSameFrames) {
  const auto toWorld = [](Vec2 screen) { return Vec2(screen.x / 10, screen.y / 10); };
  ReplayFrames recorded;
  recorded[10] = {{Kind::MouseDown, {0, 0}, 0}};
  recorded[12] = {{Kind::MouseMove, {10, 0}, 0}, {Kind::MouseMove, {20, 0}, 0}};  // two moves, one frame
  recorded[15] = {{Kind::MouseUp, {20, 0}, 0}};
  recorded[20] = {{Kind::TouchDown, {5, 5}, 3}, {Kind::TouchDown, {9, 9}, 4}};  // a second finger is left out
  recorded[21] = {{Kind::TouchMove, {9, 0}, 4}, {Kind::TouchUp, {5, 5}, 3}};
  // A stroke gets one point for each frame from the press up to, but not including, the release.
  // Frames 10 to 14 give five points: the start twice, then (2, 0) from frame 12 on, because the
  // later of two moves in a frame wins. The release then falls on 10 + 5 * 1 = 15.
  const std::vector<ReplayStroke> strokes = FramesToStrokes(recorded, toWorld);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0].frame, 10);
  EXPECT_EQ(strokes[0].step, 1);
  EXPECT_EQ(strokes[0].points, (std::vector<Vec2>{{0, 0}, {0, 0}, {2, 0}, {2, 0}, {2, 0}}));
  EXPECT_EQ(strokes[1].points, (std::vector<Vec2>{{0.5f, 0.5f}}));

  // Played back, the presses and releases fall on the recorded frames.
  ReplayFrames again = StrokesToFrames(strokes, [](Vec2 w) { return Vec2(w.x * 10, w.y * 10); });
  EXPECT_EQ(again[10][0].kind, Kind::MouseDown);
  EXPECT_EQ(again[12][0].position, Vec2(20, 0));
  EXPECT_EQ(again[15][0].kind, Kind::MouseUp);
  // A stroke does not keep what drew it, so the finger's touch comes back as a mouse press.
  EXPECT_EQ(again[20][0].kind, Kind::MouseDown);
  EXPECT_EQ(again[21][0].kind, Kind::MouseUp);
}

TEST(Replay, SavedStrokesCarryTheHeadAndParseAsAReplay) {
  auto file = (std::filesystem::temp_directory_path() /
               ("bloom_replay_strokes_" + std::to_string(::getpid()) + ".json"))
                  .string();
  InputRecorder rec(file);
  rec.Record(3, {{Kind::MouseDown, {1, 2}, 0}});
  rec.Record(5, {{Kind::MouseUp, {1, 2}, 0}});
  ASSERT_TRUE(rec.SaveStrokes([](Vec2 s) { return s; }, {{"expect", {{"outcome", "stuck"}}}}));
  std::ifstream in(file);
  const nlohmann::json doc = nlohmann::json::parse(in);
  std::remove(file.c_str());
  EXPECT_EQ(doc["expect"]["outcome"], "stuck");
  auto parsed = ParseReplay(doc, file);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->strokes.size(), 1u);
  EXPECT_EQ(parsed->strokes[0].frame, 3);
  EXPECT_EQ(parsed->strokes[0].points.size(), 2u);
}

TEST(Replay, BadDocumentsAreRefusedWithTheField) {
  struct Case {
    const char* json;
    const char* fragment;
  };
  // Some numbers pass one limit and fail the next. 1e39 is finite as a double but above the
  // largest float, and 4294967296 is 2^32, one more than 32 bits can hold. The stroke from 200000
  // is refused for its end: two points at step 9000 put the release on 218000.
  const Case cases[] = {
      {R"([1,2])", "must be a JSON object"},
      {R"({"frames":[{"frame":0,"events":[]}]})", "frames[0].frame: needs a frame number from 1"},
      {R"({"frames":[{"frame":2,"events":[{"kind":"jump","pos":[1,2]}]}]})", "unknown kind"},
      {R"({"frames":[{"frame":2,"events":[{"kind":"touchDown","pos":[1,2]}]}]})", "frames[0].events[0].id"},
      {R"({"strokes":[{"frame":3,"points":[[1]]}]})", "strokes[0].points[0]"},
      {R"({"strokes":[{"frame":3,"points":[[1,2]],"step":0}]})", "strokes[0].step"},
      {R"({"other":1})", "needs \"frames\" or \"strokes\""},
      // Numbers out of range: refused before any frame arithmetic or float cast.
      {R"({"frames":[{"frame":9223372036854775807,"events":[]}]})", "frames[0].frame"},
      {R"({"frames":[{"frame":18446744073709551615,"events":[]}]})", "frames[0].frame"},
      {R"({"frames":[{"frame":2,"events":[{"kind":"mouseDown","pos":[1e39,2]}]}]})",
       "frames[0].events[0].pos"},
      {R"({"frames":[{"frame":2,"events":[{"kind":"touchDown","id":4294967296,"pos":[1,2]}]}]})",
       "frames[0].events[0].id"},
      {R"({"strokes":[{"frame":9223372036854775807,"points":[[1,2]]}]})", "strokes[0].frame"},
      {R"({"strokes":[{"frame":200000,"points":[[1,2],[3,4]],"step":9000}]})", "strokes[0]: the stroke ends"},
      {R"({"strokes":[{"frame":3,"points":[[1,2],[2e6,0]]}]})", "strokes[0].points[1]"},
  };
  for (const auto& c : cases) {
    // A capture for each case keeps the message of an earlier case from satisfying the checks of
    // this one.
    LogCapture log;
    EXPECT_FALSE(ParseReplay(nlohmann::json::parse(c.json), "r.json")) << c.json;
    EXPECT_TRUE(log.Contains(c.fragment)) << c.json;
    EXPECT_TRUE(log.Contains("r.json"));
  }
}

TEST(Replay, FilesThatCannotBeParsedAreRefusedWithTheFile) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("bloom_replay_bad_" + std::to_string(::getpid()) + ".json"))
          .string();
  // The brackets balance, so depth alone is what gets this text refused.
  const std::string deep = std::string(300000, '[') + std::string(300000, ']');
  const std::pair<std::string, const char*> cases[] = {
      {R"({"strokes":[{"frame":3,"points":[[1e400,2]]}]})", "malformed JSON"},
      {R"({"strokes":[{"frame":3,"points":[[NaN,2]]}]})", "malformed JSON"},
      {R"({"strokes":)" + deep + "}", "nested more than 256"},
  };
  for (const auto& [text, fragment] : cases) {
    {
      // The inner block closes the stream, which flushes the text to disk before the load reads
      // it; trunc drops the previous case's text.
      std::ofstream out(file, std::ios::trunc);
      out << text;
    }
    LogCapture log;
    EXPECT_FALSE(LoadReplayFile(file)) << text.substr(0, 60);
    EXPECT_TRUE(log.Contains(file + ": ")) << text.substr(0, 60);
    EXPECT_TRUE(log.Contains(fragment)) << text.substr(0, 60);
  }
  std::remove(file.c_str());
}

}  // namespace
}  // namespace bloom
