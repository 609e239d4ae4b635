# Shared by the real-window tests (sourced, not run): a virtual X server, the
# game in it, and its window found by name. Sets DISPLAY, $game, $window and
# the window's screen position $wx $wy; every child is stopped on exit.
# Skips (exit code 77) where Xvfb, xdotool or ImageMagick is missing or the
# server does not start.
#   start_game_in_window WORK_DIR BLOOM_EXECUTABLE [ARGS...]

skip() { echo "SKIP: $*"; exit 77; }

start_game_in_window() {
  local work=$1 bloom=$2
  shift 2
  for tool in Xvfb xdotool import convert; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
  rm -rf "$work" && mkdir -p "$work"

  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  children=("$xvfb")
  trap 'for pid in "${children[@]}"; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null' EXIT
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || skip "Xvfb did not start (see $work/xvfb.log)"
  export DISPLAY=":$(head -1 "$work/display")"

  SDL_AUDIODRIVER=dummy "$bloom" --data-dir "$work/data" "$@" >"$work/bloom.log" 2>&1 &
  game=$!
  children=("$game" "$xvfb")
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Bloom$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "FAIL: no game window"; cat "$work/bloom.log"; exit 1; }
  sleep 1.5
  read -r wx wy < <(xdotool getwindowgeometry "$window" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
}
