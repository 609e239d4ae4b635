#include "game/play/level_session.h"

#include "engine/core/time.h"

namespace game {
namespace {

struct SessionState {
  LevelReport report;
  bool started = false;
};

SessionState& state() {
  static SessionState s;
  return s;
}

bool Recording() {
  const SessionState& s = state();
  return s.started && s.report.outcome == LevelOutcome::playing;
}

}  // namespace

std::string_view ToString(LevelOutcome outcome) {
  switch (outcome) {
    case LevelOutcome::won:
      return "won";
    case LevelOutcome::restart:
      return "restart";
    case LevelOutcome::playing:
      break;
  }
  return "playing";
}

void LevelSession::Reset() { state() = {}; }

LevelReport LevelSession::Report() {
  LevelReport report = state().report;
  if (Recording()) report.frames = bloom::Time::frameCount();
  return report;
}

std::string LevelSession::ToJson() {
  const LevelReport r = Report();
  return "{\"level\":" + std::to_string(r.level) + ",\"outcome\":\"" + std::string(ToString(r.outcome)) +
         "\",\"stars\":" + std::to_string(r.stars) + ",\"drops\":" + std::to_string(r.drops) +
         ",\"lost\":" + std::to_string(r.lost) + ",\"frames\":" + std::to_string(r.frames) + "}";
}

void LevelSession::LevelStarted(int level) {
  SessionState& s = state();
  if (s.started && s.report.outcome != LevelOutcome::playing) return;
  s.started = true;
  s.report = {};
  s.report.level = level;
}

void LevelSession::DropCounted() {
  if (Recording()) ++state().report.drops;
}

void LevelSession::LossCounted() {
  if (Recording()) ++state().report.lost;
}

void LevelSession::StarsChanged(int stars) {
  if (Recording()) state().report.stars = stars;
}

void LevelSession::LevelEnded(LevelOutcome outcome) {
  if (!Recording() || outcome == LevelOutcome::playing) return;
  SessionState& s = state();
  s.report.outcome = outcome;
  s.report.frames = bloom::Time::frameCount();
}

}  // namespace game
