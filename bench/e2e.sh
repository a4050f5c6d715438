#!/usr/bin/env bash
# End-to-end timing of dotshift-cli on a generated program of SIZE_MB megabytes (default 200),
# beside `cat FILE > /dev/null`, the floor of reading it. Prints MB/s and peak memory.
# Usage: bench/e2e.sh [BUILD_DIR] [SIZE_MB]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
size=${2:-200}
work=${BENCH_DIR:-bench/out}
mkdir -p "$work"

cli="$build/src/cli/dotshift-cli"
gen="$build/bench/gen_program"
for tool in "$cli" "$gen"; do
  [ -x "$tool" ] || { echo "missing $tool: build first (cmake --build --preset release)" >&2; exit 1; }
done

point="$work/program-${size}MB-point.nc"
incr="$work/program-${size}MB-increments.nc"
[ -s "$point" ] || "$gen" "$size" point > "$point"
[ -s "$incr" ] || "$gen" "$size" nopoint > "$incr"

bytes=$(stat -c %s "$point")
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')

# seconds and peak kilobytes of one command, best of three
measure() {
  local best_s="" best_kb=""
  for _ in 1 2 3; do
    local out
    out=$( { /usr/bin/time -f '%e %M' "$@" > /dev/null; } 2>&1 | tail -n 1)
    local s=${out% *} kb=${out#* }
    if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then
      best_s=$s; best_kb=$kb
    fi
  done
  echo "$best_s $best_kb"
}

report() {
  local label=$1 s=$2 kb=$3
  awk -v l="$label" -v s="$s" -v kb="$kb" -v b="$bytes" \
    'BEGIN { rate = (s > 0) ? b / 1e6 / s : 0; printf "%-34s %7.2f s %8.1f MB/s %7.1f MB peak\n", l, s, rate, kb / 1024 }'
}

echo "file: $mb MB, $(wc -l < "$point") lines; $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
read -r s kb < <(measure cat "$point"); report "cat FILE > /dev/null" "$s" "$kb"
read -r s kb < <(measure "$cli" --to nopoint --increment 0.001 "$point" -o "$work/out.nc")
report "dotshift-cli into increments" "$s" "$kb"
read -r s kb < <(measure "$cli" --to point --increment 0.001 "$incr" -o "$work/out.nc")
report "dotshift-cli into point" "$s" "$kb"
rm -f "$work/out.nc"
