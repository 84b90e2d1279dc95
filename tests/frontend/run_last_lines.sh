#!/bin/bash
# qv64 --batch, three scripts at once, many times over: the last line of every
# script must run every time. Its effect is the line the script's check looks for.
# Usage: run_last_lines.sh QV64 RESOURCES [RUNS]
qv64=$1 resources=$2 runs=${3:-40}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

scripts=(
  '1+1\n1000G\n'                       # a call as the last line: its statistics
  '300:41 42\n300.301'                 # no final line end: the dump
  '!\r\n1000:RTS\r\n\r\n1000G\r\n'     # CR LF line ends: the call after assembler mode
)
wanted=('instructions' '0000000300: 41 42' 'instructions')

feed() {
  local k=$1
  for ((i = 0; i < runs; i++)); do
    printf "${scripts[k]}" | "$qv64" --batch --resources "$resources" >"$work/out.$k.$i" 2>/dev/null
    grep -q "${wanted[k]}" "$work/out.$k.$i" || echo "script $k, run $i: no '${wanted[k]}'" >>"$work/lost.$k"
  done
}
for k in 0 1 2; do feed "$k" & done
wait

status=0
for k in 0 1 2; do
  if [[ -s $work/lost.$k ]]; then
    cat "$work/lost.$k"
    status=1
  fi
done
exit $status
