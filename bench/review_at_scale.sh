#!/usr/bin/env bash
# The review at scale: a program of about 1,000,000 lines made of the sample files in
# ../shared/corpus (those that convert into point at 0.001, repeated), into point at 0.001, where
# nearly every word is already in that notation: about two million "mixed" warnings. Prints the
# command line's time and peak memory with --check, then the desktop run (gui_run_bench on the
# same file: start to viewer, peak memory). Skips when the corpus is absent.
# Usage: bench/review_at_scale.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
corpus=../shared/corpus
work=${BENCH_DIR:-bench/out}
if [ ! -d "$corpus" ]; then
  echo "no $corpus: skipped"
  exit 0
fi
mkdir -p "$work"

. bench/tools.sh

program="$work/corpus-1M-lines.nc"
if [ ! -s "$program" ]; then
  files=()
  for file in "$corpus"/*; do
    case "$file" in *.md) continue ;; esac
    status=0
    "$cli" --to point --increment 0.001 --check --no-warnings "$file" >/dev/null 2>&1 || status=$?
    if [ "$status" -eq 0 ] || [ "$status" -eq 3 ]; then
      files+=("$file")
    fi
  done
  : > "$program"
  lines=0
  while [ "$lines" -lt 1000000 ]; do
    for file in "${files[@]}"; do
      cat "$file" >> "$program"
      # a file that does not end with a line break gets one, so that files do not run together
      [ -z "$(tail -c 1 "$file")" ] || printf '\r\n' >> "$program"
      lines=$((lines + $(wc -l < "$file") + 1))
      [ "$lines" -lt 1000000 ] || break
    done
  done
fi
echo "program: $(wc -l < "$program") lines, $(($(wc -c < "$program") / 1000000)) MB"

start=$(date +%s%N)
/usr/bin/time -f "%M" -o "$work/peak.txt" "$cli" --to point --increment 0.001 --check "$program" \
  2> "$work/check.err" >/dev/null || true
end=$(date +%s%N)
# time notes a status other than 0 on a line of its own before the figure
peak_kb=$(tail -n 1 "$work/peak.txt")
echo "dotshift-cli --check: $(((end - start) / 1000000)) ms, peak $((peak_kb / 1024)) MB"
grep "warnings by kind" "$work/check.err" || true

if [ -x "$build/bench/gui_run_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/gui_run_bench" "$program" 2>/dev/null |
    grep -E "start to viewer shown|peak memory|after 戻る" || true
fi
