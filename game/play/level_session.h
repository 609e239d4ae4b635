#pragma once
// What a run of a level has come to, for the headless level runner and
// end-to-end tests. The game controller reports into it; the runner reads it.
//
//   game::LevelSession::Reset();              // before the first frame
//   ... run frames until LevelSession::Finished() or the frame budget ...
//   game::LevelReport report = game::LevelSession::Report();
//
// The report follows the first level start after Reset. It ends at the first
// end the controller reaches (a win or a restart) and then stays frozen, so a
// restart that reloads the play scene does not overwrite it. A level start
// while the report is still playing (the player left the level) begins anew.
// A win is stored a little after it ends (after the full blossom's delay);
// Finished tells when there is nothing more to wait for. A level that is
// still playing but stuck (nothing in it can change any more without the
// player) reports the outcome `stuck` for as long as it stays so.

#include <cstdint>
#include <string_view>

namespace game {

enum class LevelOutcome { playing, won, restart, stuck };

std::string_view ToString(LevelOutcome outcome);

struct LevelReport {
  int level = 0;  // the number the controller loaded; 0 before any level start
  LevelOutcome outcome = LevelOutcome::playing;
  int stars = 0;            // stars awarded (at the end, or so far)
  int drops = 0;            // water drops the controller counted while playing
  int lost = 0;             // water particles lost while playing
  std::int64_t frames = 0;  // engine frames run when the level ended, or so far
  int offside = 0;          // of the lost particles, those that left the level's bounds
};

class LevelSession {
 public:
  static void Reset();
  static LevelReport Report();
  // Won or restarting; a stuck level has not ended (a cut may still free it).
  static bool Ended() {
    const LevelOutcome outcome = Report().outcome;
    return outcome == LevelOutcome::won || outcome == LevelOutcome::restart;
  }
  static bool Stuck() { return Report().outcome == LevelOutcome::stuck; }
  // Ended, and a win's result is in the player's saved progress.
  static bool Finished();

  // Reports of the game controller.
  static void LevelStarted(int level);
  static void DropCounted();
  static void LossCounted();
  // One of the counted losses was a particle that left the level's bounds.
  static void OffsideCounted();
  // The level's stuck watch: whether the playing level is stuck now.
  static void StuckChanged(bool stuck);
  static void StarsChanged(int stars);
  static void LevelEnded(LevelOutcome outcome);
  // The ended level's win is recorded in the saved progress.
  static void ResultStored();
};

}  // namespace game
