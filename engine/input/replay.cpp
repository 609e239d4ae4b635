/*
 * Checks replay JSON, plays it back and writes recordings. ParseReplay builds a document of frames
 * and strokes; ReplayInputSource merges the strokes into the frames on its first poll, then
 * applies the events stored under the polled frame number. In the other direction InputRecorder
 * gathers events by frame and saves them as they are or, through FramesToStrokes, as world-space
 * strokes. The frame map is the common form between the two directions.
 */
#include "engine/input/replay.h"

#include <cmath>
#include <fstream>

#include "engine/core/content_limits.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace bloom {
namespace {

using Kind = PointerEvent::Kind;

struct KindName {
  Kind kind;
  const char* name;
};
// Used for both reading and writing. A kind without a row here would be refused by ParseReplay and
// written without a "kind" by FramesToJson.
constexpr KindName kKinds[] = {{Kind::MouseDown, "mouseDown"}, {Kind::MouseMove, "mouseMove"},
                               {Kind::MouseUp, "mouseUp"},     {Kind::TouchDown, "touchDown"},
                               {Kind::TouchMove, "touchMove"}, {Kind::TouchUp, "touchUp"}};

bool IsTouch(Kind k) { return k == Kind::TouchDown || k == Kind::TouchMove || k == Kind::TouchUp; }

// Checked as a double, before ReadPoint narrows the value to float.
bool InRange(const nlohmann::json& j) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  return std::isfinite(v) && std::fabs(v) <= limits::kMaxMagnitude;
}

bool ReadPoint(const nlohmann::json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !InRange(j[0]) || !InRange(j[1])) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

// A whole number in [min, max]; unsigned values above the signed range fail too.
bool ReadWhole(const nlohmann::json& j, long min, long max, long& out) {
  if (!j.is_number_integer()) return false;
  // Compared before the conversion to long, which could wrap a large value into the range: with a
  // 32-bit long, 4294967297 would become 1.
  if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(max))
    return false;
  const long v = j.get<long>();
  if (v < min || v > max) return false;
  out = v;
  return true;
}

const std::string kPositionRule = "±" + std::to_string(static_cast<long>(limits::kMaxMagnitude));
const std::string kFrameRule = "a frame number from 1 to " + std::to_string(kMaxReplayFrame);

}  // namespace

// Stops at the first fault and returns nothing of what was read so far. A document may hold both
// forms at once, and other top-level fields are ignored, so the extra fields SaveStrokes writes do
// no harm.
std::optional<ReplayDocument> ParseReplay(const nlohmann::json& doc, const std::string& file) {
  auto fail = [&](const std::string& where) -> std::optional<ReplayDocument> {
    log::Error(file + ": " + where);
    return std::nullopt;
  };
  if (!doc.is_object()) return fail("a replay must be a JSON object");
  ReplayDocument out;
  if (doc.contains("frames")) {
    const auto& frames = doc["frames"];
    if (!frames.is_array()) return fail("\"frames\" must be a list");
    for (size_t i = 0; i < frames.size(); ++i) {
      const auto& f = frames[i];
      std::string at = "frames[" + std::to_string(i) + "]";
      long frame = 0;
      if (!f.is_object() || !f.contains("frame") || !ReadWhole(f["frame"], 1, kMaxReplayFrame, frame))
        return fail(at + ".frame: needs " + kFrameRule);
      if (!f.contains("events") || !f["events"].is_array()) return fail(at + ": needs an \"events\" list");
      // Entries may come in any order, since the map sorts them. Two entries with the same frame
      // number are joined, in the order of the list.
      auto& list = out.frames[frame];
      for (size_t k = 0; k < f["events"].size(); ++k) {
        const auto& e = f["events"][k];
        std::string eat = at + ".events[" + std::to_string(k) + "]";
        if (!e.is_object() || !e.contains("kind") || !e["kind"].is_string())
          return fail(eat + ": needs a \"kind\"");
        PointerEvent pe;
        bool known = false;
        for (const auto& kn : kKinds)
          if (e["kind"] == kn.name) {
            pe.kind = kn.kind;
            known = true;
          }
        if (!known) return fail(eat + ": unknown kind " + e["kind"].dump());
        if (!e.contains("pos") || !ReadPoint(e["pos"], pe.position))
          return fail(eat + ".pos: must be [x, y], each within " + kPositionRule);
        // Mouse events keep finger id 0, and an "id" given for one is not looked at.
        if (IsTouch(pe.kind)) {
          long id = 0;
          if (!e.contains("id") || !ReadWhole(e["id"], 0, kMaxFingerId, id))
            return fail(eat + ".id: touch events need an \"id\" from 0 to " + std::to_string(kMaxFingerId));
          pe.fingerId = static_cast<int>(id);
        }
        list.push_back(pe);
      }
    }
  }
  if (doc.contains("strokes")) {
    const auto& strokes = doc["strokes"];
    if (!strokes.is_array()) return fail("\"strokes\" must be a list");
    for (size_t i = 0; i < strokes.size(); ++i) {
      const auto& s = strokes[i];
      std::string at = "strokes[" + std::to_string(i) + "]";
      ReplayStroke stroke;
      if (!s.is_object() || !s.contains("frame") || !ReadWhole(s["frame"], 1, kMaxReplayFrame, stroke.frame))
        return fail(at + ".frame: needs " + kFrameRule);
      if (s.contains("step")) {
        long step = 0;
        if (!ReadWhole(s["step"], 1, kMaxReplayFrame, step))
          return fail(at + ".step: must be a whole number from 1 to " + std::to_string(kMaxReplayFrame));
        stroke.step = static_cast<int>(step);
      }
      // StrokesToFrames takes the first and last point without checking, so an empty list must not
      // get past here.
      if (!s.contains("points") || !s["points"].is_array() || s["points"].empty())
        return fail(at + ": needs a non-empty \"points\" list");
      // The release comes `step` frames after the last point; all of it within the limit.
      const auto releaseFrame = static_cast<double>(stroke.frame) +
                                static_cast<double>(s["points"].size()) * static_cast<double>(stroke.step);
      // With frame 10, step 2 and three points, the points fall on 10, 12 and 14 and the release
      // on 10 + 3 * 2 = 16. The sum is made in doubles, so a long list with a large step cannot
      // overflow an integer.
      if (releaseFrame > static_cast<double>(kMaxReplayFrame))
        return fail(at + ": the stroke ends after frame " + std::to_string(kMaxReplayFrame));
      for (size_t k = 0; k < s["points"].size(); ++k) {
        Vec2 p;
        if (!ReadPoint(s["points"][k], p))
          return fail(at + ".points[" + std::to_string(k) + "]: must be [x, y], each within " +
                      kPositionRule);
        stroke.points.push_back(p);
      }
      out.strokes.push_back(std::move(stroke));
    }
  }
  if (!doc.contains("frames") && !doc.contains("strokes")) return fail("needs \"frames\" or \"strokes\"");
  return out;
}

std::optional<ReplayDocument> LoadReplayFile(const std::string& file) {
  auto text = Resources::ReadTextFile(file);
  if (!text) {
    log::Error(file + ": cannot read the replay file");
    return std::nullopt;
  }
  auto doc = ParseJsonText(*text, file);
  if (!doc) return std::nullopt;
  return ParseReplay(*doc, file);
}

// Each stroke needs at least one point. Events are appended, so strokes that share a frame keep
// their order in the list.
ReplayFrames StrokesToFrames(const std::vector<ReplayStroke>& strokes, const WorldToScreen& toScreen) {
  ReplayFrames frames;
  for (const ReplayStroke& s : strokes) {
    long frame = s.frame;
    frames[frame].push_back({Kind::MouseDown, toScreen(s.points.front()), 0});
    for (size_t i = 1; i < s.points.size(); ++i) {
      frame += s.step;
      frames[frame].push_back({Kind::MouseMove, toScreen(s.points[i]), 0});
    }
    // The release repeats the last point's position one step later. A single point on frame 5 with
    // step 1 gives a press on 5 and a release on 6.
    frames[frame + s.step].push_back({Kind::MouseUp, toScreen(s.points.back()), 0});
  }
  return frames;
}

nlohmann::json FramesToJson(const ReplayFrames& frames) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [frame, events] : frames) {
    if (events.empty()) continue;
    nlohmann::json evs = nlohmann::json::array();
    for (const PointerEvent& e : events) {
      nlohmann::json j;
      for (const auto& kn : kKinds)
        if (kn.kind == e.kind) j["kind"] = kn.name;
      if (IsTouch(e.kind)) j["id"] = e.fingerId;
      // A braced list that starts with a number becomes a JSON array; the lists of
      // string-and-value pairs below become objects.
      j["pos"] = {e.position.x, e.position.y};
      evs.push_back(std::move(j));
    }
    list.push_back({{"frame", frame}, {"events", std::move(evs)}});
  }
  return {{"frames", std::move(list)}};
}

ReplayInputSource::ReplayInputSource(ReplayDocument doc, WorldToScreen toScreen)
    : doc_(std::move(doc)), toScreen_(std::move(toScreen)) {}

void ReplayInputSource::ConvertStrokes() {
  converted_ = true;
  if (doc_.strokes.empty()) return;
  // Stroke events go after those the document already lists for the same frame.
  for (auto& [frame, events] : StrokesToFrames(doc_.strokes, toScreen_))
    doc_.frames[frame].insert(doc_.frames[frame].end(), events.begin(), events.end());
  doc_.strokes.clear();
}

// Looks the frame up without using it up. While the engine is paused, InputModule polls the same
// number into a throwaway state, and the events must still be there when the game goes on.
void ReplayInputSource::Poll(InputState& state, long frame) {
  if (!converted_) ConvertStrokes();
  auto it = doc_.frames.find(frame);
  if (it == doc_.frames.end()) return;
  for (const PointerEvent& e : it->second) state.Apply(e);
}

// Works before and after the conversion: strokes not yet converted are counted by their release
// frame, which is the frame their last event gets in the map.
long ReplayInputSource::lastFrame() const {
  long last = doc_.frames.empty() ? 0 : doc_.frames.rbegin()->first;
  for (const ReplayStroke& s : doc_.strokes)
    last = std::max(last, s.frame + static_cast<long>(s.points.size()) * s.step);
  return last;
}

// Follows one pointer at a time, from its press to its release. With a press on frame 10, a move
// on 13 and a release on 15, the stroke gets points for 10, 11 and 12 at the first place and for
// 13 and 14 at the second. Those five points at step 1 put the release back on frame 15.
std::vector<ReplayStroke> FramesToStrokes(const ReplayFrames& frames, const ScreenToWorld& toWorld) {
  using Kind = PointerEvent::Kind;
  std::vector<ReplayStroke> strokes;
  bool down = false;
  bool touch = false;
  int finger = 0;
  long lastFrame = 0;
  Vec2 position{};
  // Holds the pointer's place on every frame from the last point up to `frame`.
  auto holdUntil = [&](long frame) {
    for (; lastFrame < frame; ++lastFrame) strokes.back().points.push_back(toWorld(position));
  };
  for (const auto& [frame, events] : frames) {
    for (const PointerEvent& e : events) {
      const bool isTouch = e.kind == Kind::TouchDown || e.kind == Kind::TouchMove || e.kind == Kind::TouchUp;
      if (!down) {
        if (e.kind != Kind::MouseDown && e.kind != Kind::TouchDown) continue;
        down = true;
        touch = isTouch;
        finger = e.fingerId;
        position = e.position;
        lastFrame = frame;
        strokes.push_back({.frame = frame, .points = {toWorld(position)}, .step = 1});
        continue;
      }
      // Until the followed pointer is released, other pointers are passed over. One that is still
      // down afterwards needs a new down event to start a stroke.
      if (isTouch != touch || (touch && e.fingerId != finger)) continue;
      if (e.kind == Kind::MouseDown || e.kind == Kind::TouchDown) continue;
      // Must run before the position changes: the frames without events are filled with the old
      // place.
      holdUntil(frame - 1);
      position = e.position;
      // No point is added for the release, because playback releases one step after the last
      // point. A press and release in one frame therefore plays back as a release on the next.
      if (e.kind == Kind::MouseUp || e.kind == Kind::TouchUp) {
        down = false;
        continue;
      }
      // At step 1 a point's index is its distance from the first frame, so a frame may hold only
      // one point; a second would delay all that follow.
      if (lastFrame < frame) {
        strokes.back().points.push_back(toWorld(position));
        lastFrame = frame;
      } else {
        strokes.back().points.back() = toWorld(position);  // a second move in one frame
      }
    }
  }
  // A press with no recorded release stays in the list, and StrokesToFrames gives it a release one
  // frame after its last point.
  return strokes;
}

nlohmann::json StrokesToJson(const std::vector<ReplayStroke>& strokes) {
  nlohmann::json list = nlohmann::json::array();
  for (const ReplayStroke& s : strokes) {
    nlohmann::json points = nlohmann::json::array();
    // Millimetre precision in world units keeps the file short and the cut the same.
    for (const Vec2& p : s.points)
      points.push_back({std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000});
    list.push_back({{"frame", s.frame}, {"points", std::move(points)}, {"step", s.step}});
  }
  return {{"strokes", std::move(list)}};
}

void InputRecorder::Record(long frame, const std::vector<PointerEvent>& events) {
  // Frames without events get no entry; FramesToStrokes fills such gaps itself.
  if (!events.empty()) frames_[frame] = events;
}

bool InputRecorder::Save() const {
  std::ofstream out(file_, std::ios::trunc);
  if (out) out << FramesToJson(frames_).dump(1) << "\n";
  // Catches a file that did not open as well as a failed write.
  if (!out) {
    log::Error(file_ + ": cannot write the recording");
    return false;
  }
  return true;
}

bool InputRecorder::SaveStrokes(const ScreenToWorld& toWorld, const nlohmann::json& head) const {
  // The ordered type keeps fields in the order they are added, so those of head come before the
  // strokes; the plain json type would sort them by name.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  if (head.is_object())
    for (const auto& [key, value] : head.items()) doc[key] = value;
  // Replaces the value of a "strokes" field that head may have brought along.
  doc["strokes"] = StrokesToJson(FramesToStrokes(frames_, toWorld))["strokes"];
  std::ofstream out(file_, std::ios::trunc);
  if (out) {
    // One stroke a line: small diffs when a route is recorded again.
    out << "{";
    bool first = true;
    for (const auto& [key, value] : doc.items()) {
      // Dumping the key as a JSON string adds its quotes and escapes.
      out << (first ? "" : ", ") << nlohmann::json(key).dump() << ": ";
      first = false;
      if (key != "strokes") {
        out << value.dump();
        continue;
      }
      out << "[";
      for (size_t i = 0; i < value.size(); ++i) out << (i ? "," : "") << "\n  " << value[i].dump();
      out << "]";
    }
    out << "}\n";
  }
  if (!out) {
    log::Error(file_ + ": cannot write the recording");
    return false;
  }
  return true;
}

}  // namespace bloom
