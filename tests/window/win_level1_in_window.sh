#!/usr/bin/env bash
# Plays level 1 in a real window on a virtual X server: a mouse drag cuts the
# ground, the win dialog must show on screen, a click on Next must open
# level 2. Skips (exit code 77) where Xvfb, xdotool or ImageMagick is missing
# or the server does not start.
#   win_level1_in_window.sh BLOOM_EXECUTABLE WORK_DIR
set -uo pipefail
bloom=$1
work=$2
skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb xdotool import convert; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
rm -rf "$work" && mkdir -p "$work"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
children=("$xvfb")
cleanup() { for pid in "${children[@]}"; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; }
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || skip "Xvfb did not start (see $work/xvfb.log)"
export DISPLAY=":$(head -1 "$work/display")"

SDL_AUDIODRIVER=dummy "$bloom" --level 1 --data-dir "$work/data" >"$work/bloom.log" 2>&1 &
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

# Window pixels from its top-left corner; the picture is 540 x 960 at first.
xdotool mousemove --window "$window" 270 300 mousedown 1
for y in $(seq 300 12 570); do xdotool mousemove --window "$window" 270 "$y"; sleep 0.03; done
xdotool mouseup 1

# The dialog's cream card where the game showed ground before the win.
read -r wx wy < <(xdotool getwindowgeometry "$window" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
shown=""
for _ in $(seq 40); do
  sleep 0.5
  import -window root "$work/screen.png" 2>/dev/null || continue
  pixel=$(convert "$work/screen.png" -format "%[pixel:p{$((wx + 120)),$((wy + 520))}]" info: 2>/dev/null)
  case "$pixel" in srgb\(255,247,230\)|srgb\(255,2[34][0-9],2[23][0-9]\)) shown=yes; break ;; esac
done
[ -n "$shown" ] || { echo "FAIL: no win dialog on screen (last pixel $pixel, see $work/screen.png)"; exit 1; }
sleep 2  # the stars fly in
import -window root "$work/dialog.png"

xdotool mousemove --window "$window" 270 570 click 1
sleep 2
import -window root "$work/level2.png"
kill -TERM "$game"
wait "$game"
outcome=$(tail -1 "$work/bloom.log")
echo "$outcome"
case "$outcome" in *'"level":2'*) echo "PASS: level 2 after Next" ;; *) echo "FAIL: not in level 2"; exit 1 ;; esac
