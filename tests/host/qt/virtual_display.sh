# Sourced by the desktop tests: checks their tools and starts a virtual X
# display for qv64. Needs qv64, out, xvfb and xdotool set; sets skip(),
# DISPLAY, a fresh folder $out, and the clean-up on exit, which also ends
# the qv64 whose process id is in qv64_pid. Exit 77: skipped.
skip() { echo "SKIPPED: $*"; exit 77; }
[ -x "$qv64" ] || skip "no qv64 executable at $qv64"
[ -n "$xvfb" ] && [ -x "$xvfb" ] || skip "Xvfb is not installed"
[ -n "$xdotool" ] && [ -x "$xdotool" ] || skip "xdotool is not installed"

rm -rf "$out" && mkdir -p "$out" || exit 1

# Xvfb picks a free display number itself and reports it once it is ready;
# -noreset keeps it serving while one run of qv64 ends and the next starts.
"$xvfb" -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
qv64_pid=
cleanup() {
  [ -n "$qv64_pid" ] && kill "$qv64_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
trap 'exit 1' INT TERM PIPE HUP
display=
for i in $(seq 1 100); do
  display=$(cat "$out/display" 2>/dev/null)
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || skip "Xvfb did not start"
export DISPLAY=":$display"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$out/config"
