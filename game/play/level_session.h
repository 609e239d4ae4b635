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
// Finished tells when there is nothing more to wait for.

#include <cstdint>
#include <string_view>

namespace game {

enum class LevelOutcome { playing, won, restart };

std::string_view ToString(LevelOutcome outcome);

struct LevelReport {
  int level = 0;  // the number the controller loaded; 0 before any level start
  LevelOutcome outcome = LevelOutcome::playing;
  int stars = 0;            // stars awarded (at the end, or so far)
  int drops = 0;            // water drops the controller counted while playing
  int lost = 0;             // water particles lost while playing
  std::int64_t frames = 0;  // engine frames run when the level ended, or so far
};

class LevelSession {
 public:
  static void Reset();
  static LevelReport Report();
  static bool Ended() { return Report().outcome != LevelOutcome::playing; }
  // Ended, and a win's result is in the player's saved progress.
  static bool Finished();

  // Reports of the game controller.
  static void LevelStarted(int level);
  static void DropCounted();
  static void LossCounted();
  static void StarsChanged(int stars);
  static void LevelEnded(LevelOutcome outcome);
  // The ended level's win is recorded in the saved progress.
  static void ResultStored();
};

}  // namespace game
