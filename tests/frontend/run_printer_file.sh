#!/bin/bash
# qv64 --batch --printer FILE, ten scripts at a time, 200 runs in all: a guest
# prints a line through slot 1 and the script ends at once. The printer's
# update thread may be writing as the process ends; the file must hold the
# line every time.
# Usage: run_printer_file.sh QV64 RESOURCES [RUNS]
qv64=$1 resources=$2 runs=${3:-200}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
parallel=10

printf '!\n2000:LEA 2080,R1\nMOVE.B (R1)+,R0\nBEQ 2012\nJSR F204\nBRA 2005\n2012:RTS\n\n2080:48 69 21 0D 00\n2000G\n' >"$work/script"

feed() {
  local k=$1 file
  for ((i = k; i < runs; i += parallel)); do
    file=$work/printer.$i
    "$qv64" --batch --resources "$resources" --printer "$file" <"$work/script" >/dev/null 2>&1 ||
      echo "run $i: status $?" >>"$work/lost.$k"
    [[ $(<"$file") == 'Hi!' ]] || echo "run $i: the printer file holds '$(<"$file")'" >>"$work/lost.$k"
  done
}
for ((k = 0; k < parallel; k++)); do feed "$k" & done
wait

shopt -s nullglob
lost=("$work"/lost.*)
if ((${#lost[@]})); then
  cat "${lost[@]}"
  exit 1
fi
