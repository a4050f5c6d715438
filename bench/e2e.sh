#!/usr/bin/env bash
# End-to-end timing of dotshift-cli on a generated program of SIZE_MB megabytes (default 200),
# beside `cat FILE > /dev/null`, the floor of reading it, and `sed`, a program that reads and
# writes every line. Prints MB/s, peak memory and the ratio to cat; the run into standard output
# shows what the output file's safe replace (temporary file, fsync, rename) costs, and --verify
# of the converted file against its source is timed beside the conversion.
# Usage: bench/e2e.sh [BUILD_DIR] [SIZE_MB]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
size=${2:-200}
work=${BENCH_DIR:-bench/out}
mkdir -p "$work"

. bench/tools.sh

point="$work/program-${size}MB-point.nc"
incr="$work/program-${size}MB-increments.nc"
[ -s "$point" ] || "$gen" "$size" point > "$point"
[ -s "$incr" ] || "$gen" "$size" nopoint > "$incr"

bytes=$(stat -c %s "$point")
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')

# seconds (best of five, to the microsecond) and peak kilobytes (a sixth run) of one command
measure() {
  local best_s=""
  for _ in 1 2 3 4 5; do
    local t0=$EPOCHREALTIME
    "$@" > /dev/null
    local s
    s=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }')
    if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then
      best_s=$s
    fi
  done
  local kb
  kb=$( { /usr/bin/time -f '%M' "$@" > /dev/null; } 2>&1 | tail -n 1)
  echo "$best_s $kb"
}

report() {
  local label=$1 s=$2 kb=$3
  awk -v l="$label" -v s="$s" -v kb="$kb" -v b="$bytes" \
    'BEGIN { rate = (s > 0) ? b / 1e6 / s : 0; printf "%-34s %7.3f s %8.1f MB/s %7.1f MB peak\n", l, s, rate, kb / 1024 }'
}

echo "file: $mb MB, $(wc -l < "$point") lines; $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }'
}
read -r cat_s kb < <(measure cat "$point"); report "cat FILE > /dev/null" "$cat_s" "$kb"
read -r s kb < <(measure sed -e s/X/X/g "$point"); report "sed -e s/X/X/g FILE > /dev/null" "$s" "$kb"
read -r s kb < <(measure "$cli" --to nopoint --increment 0.001 "$point" -o "$work/out.nc")
report "dotshift-cli into increments" "$s" "$kb"; echo "  = $(ratio "$s" "$cat_s") x cat"
read -r s kb < <(measure "$cli" --to point --increment 0.001 "$incr" -o "$work/out.nc")
report "dotshift-cli into point" "$s" "$kb"; echo "  = $(ratio "$s" "$cat_s") x cat"
read -r s2 kb < <(measure "$cli" --to point --increment 0.001 "$incr")
report "dotshift-cli into point, to stdout" "$s2" "$kb"
echo "  the output file's safe replace (fsync, rename): $(awk -v a="$s" -v b="$s2" 'BEGIN { printf "%.2f s", a - b }')"
# Proving the converted file against its source reads both files.
read -r s3 kb < <(measure "$cli" --verify "$incr" "$work/out.nc" --to point --increment 0.001)
report "dotshift-cli --verify SOURCE RESULT" "$s3" "$kb"
echo "  = $(ratio "$s3" "$s2") x converting it"
rm -f "$work/out.nc"
