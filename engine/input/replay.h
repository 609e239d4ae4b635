#pragma once
// Replays: recorded pointer input, read in headless runs and written by the
// windowed runner.
//
// Full form: {"frames": [{"frame": F, "events": [EVENT, ...]}, ...]}, EVENT =
//   {"kind": "mouseDown"|"mouseMove"|"mouseUp", "pos": [x, y]} or
//   {"kind": "touchDown"|"touchMove"|"touchUp", "id": finger, "pos": [x, y]},
//   positions in screen pixels from the lower-left corner; F is the 1-based
//   frame in which the events happen.
// Stroke form, in world units: {"strokes": [{"frame": F, "points": [[x, y], ...],
//   "step": S}]}: press at the first point on frame F, move to the next point
//   every S frames, release after the last. It is turned into the full form
//   through a world-to-screen conversion (the main camera's).
//
// Limits: frames (and a stroke's release frame) from 1 to kMaxReplayFrame,
// positions within limits::kMaxMagnitude, finger ids from 0 to kMaxFingerId.
// A replay breaking any of them is refused whole, with the field named.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_module.h"

namespace bloom {

// One hour of frames at 60 per second.
inline constexpr long kMaxReplayFrame = 60L * 60 * 60;
inline constexpr long kMaxFingerId = 1000000;

using ReplayFrames = std::map<long, std::vector<PointerEvent>>;
using WorldToScreen = std::function<Vec2(Vec2 world)>;
using ScreenToWorld = std::function<Vec2(Vec2 screen)>;

struct ReplayStroke {
  long frame = 1;
  std::vector<Vec2> points;
  int step = 1;
};

struct ReplayDocument {
  ReplayFrames frames;                // the full form
  std::vector<ReplayStroke> strokes;  // the stroke form, still in world units
};

// Parses either form; nullopt with a logged error naming the file and the field.
std::optional<ReplayDocument> ParseReplay(const nlohmann::json& doc, const std::string& file);
std::optional<ReplayDocument> LoadReplayFile(const std::string& file);
// Turns strokes into pointer events (mouse down/move/up) through `toScreen`.
ReplayFrames StrokesToFrames(const std::vector<ReplayStroke>& strokes, const WorldToScreen& toScreen);
nlohmann::json FramesToJson(const ReplayFrames& frames);
// The presses of recorded frames as strokes in world units (through
// `toWorld`): each press of the mouse or of the first finger down, to its
// release, is a stroke with a point on every frame (step 1), so it plays
// back on the frames it was made in. Other fingers are left out.
std::vector<ReplayStroke> FramesToStrokes(const ReplayFrames& frames, const ScreenToWorld& toWorld);
// The stroke form, {"strokes": [...]}, one stroke a line when dumped by WriteStrokes.
nlohmann::json StrokesToJson(const std::vector<ReplayStroke>& strokes);

// Plays a document back. Strokes are converted on the first poll, when the
// scene (and its camera) exists.
class ReplayInputSource : public InputSource {
 public:
  ReplayInputSource(ReplayDocument doc, WorldToScreen toScreen);
  void Poll(InputState& state, long frame) override;
  // The last frame that holds an event (0 for an empty replay).
  long lastFrame() const;

 private:
  void ConvertStrokes();
  ReplayDocument doc_;
  WorldToScreen toScreen_;
  bool converted_ = false;
};

// Collects the pointer events of every frame and writes them in the full form.
class InputRecorder {
 public:
  explicit InputRecorder(std::string file) : file_(std::move(file)) {}
  void Record(long frame, const std::vector<PointerEvent>& events);
  bool Save() const;  // logs an error and returns false when the file cannot be written
  // The stroke form, with `head`'s fields (e.g. an "expect" object) first.
  bool SaveStrokes(const ScreenToWorld& toWorld, const nlohmann::json& head) const;

 private:
  std::string file_;
  ReplayFrames frames_;
};

}  // namespace bloom
