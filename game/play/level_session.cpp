/*
 * Keeps one record of a level run as a service that the static methods share. LevelStarted opens
 * it, the counters change it only while Recording holds, and LevelEnded freezes it. After a win,
 * ResultStored has to follow before Finished turns true. Once frozen, the record ignores new level
 * starts until Reset.
 */
#include "game/play/level_session.h"

#include "engine/core/services.h"
#include "engine/core/time.h"

namespace game {
namespace {

struct SessionState {
  LevelReport report;
  // Tells a fresh record from a running level, since the outcome is playing in both.
  bool started = false;
  bool resultStored = false;
  // Kept apart from report.outcome so that Recording stays true and counting goes on while the
  // level is stuck; Report puts it into the returned copy only.
  bool stuck = false;
};

SessionState& state() { return bloom::Services::Current().Get<SessionState>(); }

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
    case LevelOutcome::stuck:
      return "stuck";
    case LevelOutcome::playing:
      break;
  }
  return "playing";
}

void LevelSession::Reset() { state() = {}; }

LevelReport LevelSession::Report() {
  LevelReport report = state().report;
  if (Recording()) {
    report.frames = bloom::Time::frameCount();
    if (state().stuck) report.outcome = LevelOutcome::stuck;
  }
  return report;
}

bool LevelSession::Finished() {
  const SessionState& s = state();
  if (!s.started) return false;
  return s.report.outcome == LevelOutcome::restart ||
         (s.report.outcome == LevelOutcome::won && s.resultStored);
}

void LevelSession::LevelStarted(int level) {
  SessionState& s = state();
  if (s.started && s.report.outcome != LevelOutcome::playing) return;
  s.started = true;
  s.resultStored = false;
  s.stuck = false;
  s.report = {};
  s.report.level = level;
}

void LevelSession::DropCounted() {
  if (Recording()) ++state().report.drops;
}

void LevelSession::LossCounted() {
  if (Recording()) ++state().report.lost;
}

void LevelSession::OffsideCounted() {
  if (Recording()) ++state().report.offside;
}

void LevelSession::StuckChanged(bool stuck) {
  if (Recording()) state().stuck = stuck;
}

void LevelSession::StarsChanged(int stars) {
  if (Recording()) state().report.stars = stars;
}

void LevelSession::LevelEnded(LevelOutcome outcome) {
  // Neither playing nor stuck is an end. A second end finds Recording false, so the first one
  // stands.
  if (!Recording() || outcome == LevelOutcome::playing || outcome == LevelOutcome::stuck) return;
  SessionState& s = state();
  s.report.outcome = outcome;
  s.report.frames = bloom::Time::frameCount();
}

void LevelSession::ResultStored() {
  SessionState& s = state();
  // Recording cannot be the test here, as it is already false once the level is won.
  if (s.started && s.report.outcome == LevelOutcome::won) s.resultStored = true;
}

}  // namespace game
