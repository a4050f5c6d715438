#!/usr/bin/env bash
# A batch of COUNT generated programs of about 1 MB each (default 200) converted with --out-dir,
# --jobs 1 beside --jobs 2 (and --jobs N for each further N given), best of three. Prints the
# seconds, MB/s, peak memory, the processor time used (user + system: on a busy machine, wall time
# above it over the jobs says how much the others took) and each time as a share of --jobs 1's.
# Usage: bench/batch.sh [BUILD_DIR] [COUNT] [JOBS...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
count=${2:-200}
shift $(($# < 2 ? $# : 2))
extra_jobs=("$@")
work=${BENCH_DIR:-bench/out}/batch-$count
mkdir -p "$work"

. bench/tools.sh

# gen_program writes whole pieces of about 2.5 MB: one program of COUNT MB, cut at line breaks
# into files of at most 1,000,000 bytes.
inputs="$work/in"
if [ "$(find "$inputs" -name 'part-*.nc' 2>/dev/null | wc -l)" -lt "$count" ]; then
  rm -rf "$inputs"
  mkdir -p "$inputs"
  "$gen" "$count" nopoint | split -C 1000000 -a 4 -d --additional-suffix=.nc - "$inputs/part-"
fi
mapfile -t files < <(find "$inputs" -name 'part-*.nc' | sort | head -n "$count")
bytes=$(cat "${files[@]}" | wc -c)
out="$work/out"

# seconds, peak kilobytes and processor seconds of one batch, best of three
measure() {
  local best_s="" best_kb="" best_cpu=""
  for _ in 1 2 3; do
    rm -rf "$out"
    mkdir -p "$out"
    local result
    result=$( { /usr/bin/time -f '%e %M %U %S' "$cli" --to point --increment 0.001 --out-dir "$out" \
                  --jobs "$1" "${files[@]}" > /dev/null; } 2>&1 | tail -n 1)
    local s kb user sys
    read -r s kb user sys <<< "$result"
    if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then
      best_s=$s; best_kb=$kb; best_cpu=$(awk -v u="$user" -v y="$sys" 'BEGIN { print u + y }')
    fi
  done
  echo "$best_s $best_kb $best_cpu"
}

echo "${#files[@]} files, $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB in all;" \
  "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
read -r base_s base_kb base_cpu < <(measure 1)
for jobs in 1 2 "${extra_jobs[@]}"; do
  if [ "$jobs" = 1 ]; then
    s=$base_s; kb=$base_kb; cpu=$base_cpu
  else
    read -r s kb cpu < <(measure "$jobs")
  fi
  awk -v j="$jobs" -v s="$s" -v kb="$kb" -v cpu="$cpu" -v b="$bytes" -v base="$base_s" 'BEGIN {
    rate = (s > 0) ? b / 1e6 / s : 0
    printf "--jobs %-3s %7.2f s %8.1f MB/s %7.1f MB peak %6.2f s cpu   %.2f x --jobs 1\n",
      j, s, rate, kb / 1024, cpu, s / base
  }'
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$out"
