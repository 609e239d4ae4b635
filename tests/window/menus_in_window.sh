#!/usr/bin/env bash
# Walks the menus in a real window on a virtual X server with real mouse
# input: the start screen opens first; its levels button opens the level
# selection; a drag that starts on a level button pages to the second sheet
# (locked levels there) without opening that level; the left arrow pages
# back; level 3 opens the play scene; Esc goes back to the level selection,
# Esc again to the start screen, and Esc there quits. Each screen is saved
# and checked at a few pixels. Skips (exit code 77) where Xvfb, xdotool or
# ImageMagick is missing or the server does not start.
#   menus_in_window.sh BLOOM_EXECUTABLE WORK_DIR
set -uo pipefail
bloom=$1
work=$2
source "$(dirname "$0")/window_session.sh"
fail() { echo "FAIL: $*"; cat "$work/bloom.log"; exit 1; }
start_game_in_window "$work" "$bloom"

# Window pixels from its top-left corner (the picture is 540 x 960, one pixel a canvas unit).
shot() { import -window root "$work/$1.png" 2>/dev/null || fail "no screenshot $1"; }
rgb() { convert "$work/$1.png" -format "%[fx:int(255*p{$(($2 + wx)),$(($3 + wy))}.r)] %[fx:int(255*p{$(($2 + wx)),$(($3 + wy))}.g)] %[fx:int(255*p{$(($2 + wx)),$(($3 + wy))}.b)]" info:; }
# expect SHOT X Y R G B WHAT: the pixel is within 12 of the colour in every channel.
expect() {
  local got
  got=$(rgb "$1" "$2" "$3")
  read -r r g b <<<"$got"
  if ((r < $4 - 12 || r > $4 + 12 || g < $5 - 12 || g > $5 + 12 || b < $6 - 12 || b > $6 + 12)); then
    fail "$7: pixel ($2, $3) of $1.png is $got, expected about $4 $5 $6"
  fi
}
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-1.2}"; }
key() { xdotool key --window "$window" "$1"; sleep "${2:-1.2}"; }

# The start screen: the green play button, the orange levels button.
shot start
expect start 400 370 124 191 69 "start screen: play button"
expect start 400 520 255 162 58 "start screen: levels button"

click 270 532
shot levels
expect levels 59 204 255 247 230 "level selection: level 1 open"
expect levels 59 448 201 187 165 "level selection: level 9 locked"

# Drag from level 3 (an open level) to the left: the second sheet, all locked.
xdotool mousemove --window "$window" 328 196 mousedown 1
for x in $(seq 318 -20 38); do xdotool mousemove --window "$window" "$x" 200; sleep 0.02; done
xdotool mouseup 1
sleep 1.5
shot sheet2
expect sheet2 59 204 201 187 165 "second sheet: level 21 locked"
grep -q OnLevelStart "$work/bloom.log" && fail "the drag opened a level"

click 88 802 1.6
shot sheet1
expect sheet1 59 204 255 247 230 "back on the first sheet: level 1 open"

click 328 196 1.5
grep -q OnLevelStart "$work/bloom.log" || fail "level 3 did not start"
shot play
expect play 36 58 255 247 230 "play scene: the home button on the top bar"

key Escape
shot back_levels
expect back_levels 59 204 255 247 230 "Esc in the play scene: level selection"
key Escape
shot back_start
expect back_start 400 370 124 191 69 "Esc in the level selection: start screen"
key Escape 0.5
for _ in $(seq 30); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "Esc on the start screen did not quit"
wait "$game"
status=$?
[ "$status" -eq 0 ] || fail "the game ended with exit code $status"
echo "PASS: start, levels, a drag to the second sheet, back, level 3, Esc back twice and quit"
