#!/usr/bin/env bash
# Peak memory and time of dotshift-cli on programs that are one line of 1, 10 and 100 MB (words
# and ";" blocks, no line break), into point and into increments, without and with --report;
# then a generated many-line ASCII program of PIPE_MB megabytes (default 200) through a pipe, its
# encoding left to the input. Prints seconds, peak MB and peak bytes per input byte.
# Usage: bench/long_line.sh [BUILD_DIR] [PIPE_MB]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
pipe_mb=${2:-200}
work=${BENCH_DIR:-bench/out}
mkdir -p "$work"

. bench/tools.sh

# one line of MB megabytes: WORDS repeated, cut at the size
one_line() {
  local words=$1 mb=$2 file=$3
  [ -s "$file" ] || { yes "$words" | tr -d '\n' | head -c $((mb * 1000000)) > "$file" || true; }
}

# seconds (one run) and peak kilobytes of a command whose output goes to $work/out.nc
measure() {
  local t0=$EPOCHREALTIME kb
  kb=$( { /usr/bin/time -f '%M' "$@" > /dev/null; } 2>&1 | tail -n 1)
  awk -v a="$t0" -v b="$EPOCHREALTIME" -v kb="$kb" 'BEGIN { printf "%.3f %s\n", b - a, kb }'
}

report() {
  local label=$1 bytes=$2 s=$3 kb=$4
  awk -v l="$label" -v s="$s" -v kb="$kb" -v b="$bytes" \
    'BEGIN { printf "%-44s %7.3f s %8.1f MB peak %6.1f bytes of peak per input byte\n", l, s, kb / 1024, kb * 1024 / b }'
}

echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
: > "$work/empty.nc"
read -r s kb < <(measure "$cli" --to point --increment 0.001 "$work/empty.nc")
echo "an empty program: $(awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }') MB peak"
for mb in 1 10 100; do
  increments="$work/one-line-${mb}MB-increments.nc"
  point="$work/one-line-${mb}MB-point.nc"
  one_line 'G01X1250Y-500Z33 ' "$mb" "$increments"
  one_line 'G01X1.25Y-0.5Z0.033;' "$mb" "$point"
  bytes=$((mb * 1000000))
  for args in "" "--report $work/report.jsonl"; do
    label=${args:+, --report}
    read -r s kb < <(measure "$cli" --to point --increment 0.001 $args "$increments" -o "$work/out.nc")
    report "one line of $mb MB into point$label" "$bytes" "$s" "$kb"
    read -r s kb < <(measure "$cli" --to nopoint --increment 0.001 $args "$point" -o "$work/out.nc")
    report "one line of $mb MB into increments$label" "$bytes" "$s" "$kb"
  done
done

ascii="$work/program-${pipe_mb}MB-increments.nc"
[ -s "$ascii" ] || "$gen" "$pipe_mb" nopoint > "$ascii"
bytes=$(stat -c %s "$ascii")
t0=$EPOCHREALTIME
kb=$( { cat "$ascii" | /usr/bin/time -f '%M' "$cli" --to point --increment 0.001 > /dev/null; } 2>&1 | tail -n 1)
s=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
report "$pipe_mb MB of ASCII lines through a pipe" "$bytes" "$s" "$kb"
rm -f "$work/out.nc" "$work/report.jsonl" "$work/empty.nc"
