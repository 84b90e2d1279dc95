#!/bin/sh
# The debugger window of the desktop program on a virtual X display: a small
# loop is read with R (its symbols with it), the window is opened from the "Fenster"
# menu's key, a breakpoint is set in it with its key on the loop's ADD, and the
# monitor's G must stop there; the window and the status line under the monitor
# window are read when the program quits. A run into $FF bytes then ends in
# an Illegal Instruction, which the status line must name with its address.
# debugger_window.sh QV64 OUTPUT_DIR XVFB XDOTOOL [IMAGE]   (exit 77: skipped)
# IMAGE: where to keep the window's picture (the documentation's screenshot).
qv64=$1 out=$2 xvfb=$3 xdotool=$4 image=$5
. "$(dirname "$0")/virtual_display.sh"
mkdir -p "$out/library" || exit 1
printf '\310\020\323\037\011\021\302\002\020\012\021\372\001\002' >"$out/library/loop.bin"
printf 'qv64-symbols 1\nfile\t0\tloop.s\nsymbol\tLOOP\t0000000000001006\tlabel\nsymbol\tSTART\t0000000000001000\tlabel\n' \
  >"$out/library/loop.sym"

# Starts qv64 snapshotting into a folder; sets qv64_pid and monitor.
launch() {
  mkdir -p "$1" || exit 1
  QV64_SNAPSHOT_DIR="$1" "$qv64" --library "$out/library" >"$1/qv64.log" 2>&1 </dev/null &
  qv64_pid=$!
  monitor=$(find_window '.')
  if [ -z "$monitor" ]; then
    grep -q 'applicationWillFinishLaunching' "$1/qv64.log" ||
      skip "qv64 opened no desktop window (no desktop front end in this build)"
    echo "qv64 showed no window:"; cat "$1/qv64.log"; exit 1
  fi
  # The first prompt follows the ROM run.
  sleep 1.5
  focus "$monitor"
}
# "Beenden" (Ctrl+Shift+Q) and the wait for the end.
quit() {
  focus "$monitor"
  "$xdotool" key ctrl+shift+q
  for i in $(seq 1 100); do
    kill -0 "$qv64_pid" 2>/dev/null || { qv64_pid=; return 0; }
    sleep 0.1
  done
  echo "qv64 did not quit"; exit 1
}
# Waits for a visible window of qv64 whose name matches; prints its id.
find_window() {
  for i in $(seq 1 200); do
    w=$("$xdotool" search --all --onlyvisible --pid "$qv64_pid" --name "$1" 2>/dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$qv64_pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
focus() { "$xdotool" windowactivate --sync "$1" 2>/dev/null || "$xdotool" windowfocus --sync "$1"; sleep 0.3; }
line() { "$xdotool" type --delay 40 "$1"; "$xdotool" key Return; sleep 0.3; }

launch "$out/breakpoint"
# The guide's loop as a raw program file with its symbol file beside it:
# 1000 CLR.X R0, MOVE.X #9,R1; LOOP: 1006 ADD.X #2,R0, DBF R1,LOOP; STOP.
# R loads it at $1000, and the symbols with it.
answer() { sleep 0.3; "$xdotool" type --delay 40 "$1"; "$xdotool" key Return; sleep 0.3; }
line "R"; answer "loop.bin"
# "Debugger zeigen" (Ctrl+Shift+D) opens the window, its address field first.
"$xdotool" key ctrl+shift+d
debugger=$(find_window '^Debugger$') || { echo "the debugger window did not open"; exit 1; }
focus "$debugger"
# The code around $1006, whose line is then selected: F9 sets a breakpoint on it.
"$xdotool" type --delay 40 "1006"
"$xdotool" key Return
sleep 0.5
"$xdotool" key F9
sleep 0.5
focus "$monitor"
line "1000G"
sleep 1
quit

status=0
shot=$out/breakpoint
[ -f "$shot/debugger.txt" ] || { echo "no text of the debugger window"; cat "$shot/qv64.log"; exit 1; }
echo "--- debugger window ---"; cat "$shot/debugger.txt"
echo "--- window 0 ---"; cat "$shot/screen.txt"
grep -q '^Haltepunkt 1 bei \$00001006 (LOOP)$' "$shot/debugger.txt" ||
  { echo "the window does not say the breakpoint stopped the run"; status=1; }
grep -q "$(printf '^●▶\t00001006\tLOOP\t')" "$shot/debugger.txt" ||
  { echo "the breakpoint's line is not marked as the PC's, with its label"; status=1; }
# CLR, MOVE and the first ADD's breakpoint: two instructions ran.
grep -q ' 2 instructions' "$shot/screen.txt" || { echo "the G did not stop at the breakpoint"; status=1; }
[ -n "$image" ] && [ -f "$shot/debugger.png" ] && cp "$shot/debugger.png" "$image"

# A call into $FF bytes ends in an Illegal Instruction at its first byte.
launch "$out/exception"
line "3000G"
sleep 1
quit
echo "--- status line ---"; cat "$out/exception/status.txt" 2>/dev/null
grep -q '^Letzter Lauf: Illegal Instruction bei \$00003000$' "$out/exception/status.txt" 2>/dev/null ||
  { echo "the status line does not name the exception"; status=1; }
exit $status
