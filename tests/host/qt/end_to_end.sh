#!/bin/sh
# The desktop program on a virtual X display: types monitor lines with real key
# events and checks the monitor window's text when the program quits. A range
# is saved with W and Ctrl-W through the text-mode dialogs and read back with
# R; a file named on the command line is what the first open dialog offers.
# A second run loads and calls the sample draw and opens a dialog over its
# picture, which must come back whole; a third hides its only window, which
# quits the program.
# end_to_end.sh QV64 OUTPUT_DIR XVFB XDOTOOL PNG_PIXEL SAMPLES   (exit 77: skipped)
qv64=$1 out=$2 xvfb=$3 xdotool=$4 png_pixel=$5 samples=$6
. "$(dirname "$0")/virtual_display.sh"

library="$out/library"
mkdir -p "$library" "$out/documents" || exit 1
printf 'WXYZ' >"$out/documents/doc.bin"

start=$(date +%s%N)
QV64_SNAPSHOT_DIR="$out" "$qv64" --library "$library" "$out/documents/doc.bin" >"$out/qv64.log" 2>&1 </dev/null &
qv64_pid=$!

# Window 0 is the only visible window of the program once the monitor runs.
window=
for i in $(seq 1 200); do
  window=$("$xdotool" search --onlyvisible --pid "$qv64_pid" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$qv64_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$window" ]; then
  # Only a program that began the desktop launch and then failed is a fault here.
  grep -q 'applicationWillFinishLaunching' "$out/qv64.log" ||
    skip "qv64 opened no desktop window (no desktop front end in this build)"
  echo "qv64 showed no window:"; cat "$out/qv64.log"; exit 1
fi
shown=$(date +%s%N)
echo "window shown after $(( (shown - start) / 1000000 )) ms"
# The first prompt follows the ROM run; the monitor takes typed keys from then on.
sleep 1.5

"$xdotool" windowactivate --sync "$window" 2>/dev/null || "$xdotool" windowfocus --sync "$window"
line() { "$xdotool" type --delay 40 "$1"; "$xdotool" key Return; sleep 0.3; }
answer() { sleep 0.3; [ -n "$1" ] && "$xdotool" type --delay 40 "$1"; "$xdotool" key "${2:-Return}"; sleep 0.3; }
line "5000R"; answer ""
line "1000:41 42 43 44"
line "1000.1003W"; answer "d.obj"
"$xdotool" type --delay 40 "1000.1003"; "$xdotool" key ctrl+w Return; answer "c"
line "@"
line "1000:0 0 0 0"
line "R"; answer "d"
line "2000R"; answer "c"
line "1000.1003W"; answer "" Escape
line "1000.1003"
line "2000.2003"
line "5000.5003"
"$xdotool" type --delay 40 "300:12 34"
"$xdotool" key Return
"$xdotool" type --delay 40 "300.301"
"$xdotool" key Return
sleep 1

# The whole screen as well, where the X tools for it are installed.
if command -v xwd >/dev/null 2>&1 && command -v convert >/dev/null 2>&1; then
  xwd -root -silent | convert xwd:- "$out/desktop.png" 2>/dev/null
fi
# "Beenden" (Ctrl+Shift+Q) quits; the program keeps the monitor window's text and picture.
"$xdotool" key ctrl+shift+q
for i in $(seq 1 100); do
  kill -0 "$qv64_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$qv64_pid" 2>/dev/null && { echo "qv64 did not quit"; exit 1; }
qv64_pid=

[ -f "$out/screen.txt" ] || { echo "no screen dump"; cat "$out/qv64.log"; exit 1; }
echo "--- window 0 ---"; cat "$out/screen.txt"
status=0
grep -q ':300:12 34' "$out/screen.txt" || { echo "the typed store line is missing"; status=1; }
grep -q '0000000300: 12 34' "$out/screen.txt" || { echo "the dump of 300.301 is missing"; status=1; }
for want in 'Read 00001000.00001003: d.obj' 'Read 00002000.00002003: c.bin' 'Cancel' \
            '0000001000: 41 42 43 44' '0000002000: 41 42 43 44' '0000005000: 57 58 59 5A'; do
  grep -q "$want" "$out/screen.txt" || { echo "missing from window 0: $want"; status=1; }
done
left=$(cd "$library" && ls | tr '\n' ' ')
[ "$left" = "c.bin d.obj " ] || { echo "the library folder holds: $left"; status=1; }
[ "$(cat "$library/c.bin")" = "ABCD" ] || { echo "c.bin holds the wrong bytes"; status=1; }
grep -q "^Filename: d.obj" "$library/d.obj" || { echo "d.obj is no BinHex file"; status=1; }
[ -f "$out/window0.png" ] && echo "picture: $out/window0.png"

# Starts qv64 with a library folder, snapshots into a folder; sets qv64_pid
# and window (empty when no window showed).
launch() {
  QV64_SNAPSHOT_DIR="$2" "$qv64" --library "$1" >"$2.log" 2>&1 </dev/null &
  qv64_pid=$!
  window=
  for i in $(seq 1 200); do
    window=$("$xdotool" search --onlyvisible --pid "$qv64_pid" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { echo "qv64 showed no window:"; cat "$2.log"; exit 1; }
  sleep 1.5
  "$xdotool" windowactivate --sync "$window" 2>/dev/null || "$xdotool" windowfocus --sync "$window"
}
# Waits up to 10 s for qv64 to end; false if it still runs.
ended() {
  for i in $(seq 1 100); do
    kill -0 "$qv64_pid" 2>/dev/null || { qv64_pid=; return 0; }
    sleep 0.1
  done
  return 1
}

# The sample draw, then an open dialog over its picture, cancelled.
draw="$out/draw"
mkdir -p "$out/draw_library" || exit 1
cp "$samples/draw.obj" "$out/draw_library/" || exit 1
launch "$out/draw_library" "$draw"
line "R"; answer "d"
line "1000G"
sleep 0.5
line "R"; answer "" Escape
sleep 1
"$xdotool" key ctrl+shift+q
ended || { echo "qv64 did not quit after the draw sample"; exit 1; }
echo "--- window 0 after draw and a dialog ---"; cat "$draw/screen.txt"
grep -q 'qv64 draw: lines' "$draw/screen.txt" || { echo "draw.obj was not loaded and called"; status=1; }
grep -q 'Cancel' "$draw/screen.txt" || { echo "the second dialog did not end"; status=1; }
# Pixels of the 1280 x 800 picture, placed from the lower left of the window
# (margins of 16): the shapes and the low-resolution blocks the dialog covered.
if [ -f "$draw/window0.png" ]; then
  at() { echo "$((16 + $1)) $(($2 - 816))"; }
  for check in "608 224 #0000ff blue rectangle" "992 288 #ffff00 yellow oval" \
               "200 708 #ff8000 orange blocks" "200 730 #00ff00 green blocks"; do
    set -- $check
    got=$("$png_pixel" "$draw/window0.png" $(at "$1" "$2"))
    [ "$got" = "$3" ] || { echo "after the dialog the $4 at ($1, $2) is $got, not $3"; status=1; }
  done
else
  echo "no picture of the draw sample"; status=1
fi

# Hiding the only window ("Fenster ausblenden") leaves nothing to bring one back: qv64 quits.
mkdir -p "$out/quit_library" || exit 1
launch "$out/quit_library" "$out/quit"
"$xdotool" key ctrl+shift+w
ended || { echo "qv64 still runs with no window shown"; status=1; }
exit $status
