#!/bin/bash
# qv64 --terminal on a pseudo terminal (through script(1)), keys typed while
# guest code runs. Ctrl-C stops "G" on a loop: the line typed meanwhile runs
# in full after it; Ctrl-C stops "T" on the same loop: the next instruction
# and the registers show. Then, in the save dialog, Alt-Down and
# Alt-Forward-Delete (xterm's ESC [1;3B and ESC [3;3~) pick the list's second
# name, which is there: j replaces that file.
# Usage: run_terminal_stop.sh QV64 RESOURCES
qv64=$1 resources=$2
command -v script >/dev/null || { echo "script(1) is missing: skipped"; exit 0; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data
mkdir "$work/library"
printf 'old\n' >"$work/library/a.obj"
printf 'old\n' >"$work/library/b.obj"

# Time for qv64 to make the terminal raw and for a typed "G" or "T" to be
# running: Ctrl-C before that would reach a terminal still cooked, or stop nothing.
settle=2
{
  sleep "$settle"
  printf '300:41 42 43\r!\r4000:BRA 4000\r\r4000G\r'
  sleep "$settle"
  printf '300.302\r'
  sleep 0.3
  printf '\003'
  sleep "$settle"
  printf '4000T\r'
  sleep "$settle"
  printf '\003'
  sleep "$settle"
  printf '300.302W\r\033[1;3B\033[3;3~\rj'
  sleep "$settle"
  printf 'q\r'
} | timeout 60 script -q -e -c "'$qv64' --terminal --resources '$resources' --library '$work/library' --screen" /dev/null >"$work/out"
status=$?
# The screen printed at the end, without the terminal's escape sequences.
screen=$(sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' "$work/out" | tr -d '\r')
fail() {
  printf '%s\n--- the terminal showed:\n%s\n' "$1" "$screen"
  exit 1
}
((status == 0)) || fail "qv64 in a terminal ended with $status"
grep -q '^:300.302$' <<<"$screen" || fail "the line typed while G ran is not there"
grep -A2 '^:300.302$' <<<"$screen" | grep -q '^0000000300: 41 42 43' || fail "its dump is missing"
grep -A8 '^:4000T$' <<<"$screen" | grep -q '^PC=0000000000004000 ' || fail "T stopped by Ctrl-C shows no registers"
grep -A3 '^:4000T$' <<<"$screen" | grep -q '^0000004000: ' || fail "T stopped by Ctrl-C shows no next instruction"
grep -q 'Write 00000300.00000302: b.obj' <<<"$screen" || fail "Alt-Down and Alt-Forward-Delete did not name b.obj"
grep -q '00000300: 41 42 43' "$work/library/b.obj" || fail "b.obj holds $(<"$work/library/b.obj")"
[[ $(<"$work/library/a.obj") == old ]] || fail "a.obj changed"
exit 0
