#!/usr/bin/env bash
# Instructions per input byte of the engine's conversion and review (callgrind), on a generated
# program: dotshift-cli converts it into a file, and only what its ConversionStream does is
# counted (splitting, converting, the record, the review on every thread), not reading, writing
# or printing warnings. Instruction counts, unlike times, hold on a noisy machine.
# Usage: bench/engine_instructions.sh [BUILD_DIR] [SIZE_MB]   (prints "skipped" without valgrind)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
size=${2:-3}
work=${BENCH_DIR:-bench/out}
mkdir -p "$work"

. bench/tools.sh
for tool in valgrind callgrind_annotate; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 0; }
done

# Inclusive instructions of the functions whose names start with one of the patterns, in one
# profile.
inclusive() {
  local profile=$1; shift
  callgrind_annotate --inclusive=yes --threshold=100 "$profile" 2> /dev/null |
    awk -v patterns="$(printf '%s\n' "$@")" '
      BEGIN { n = split(patterns, p, "\n") }
      /^ *[0-9,]+ / {
        f = $0
        sub(/^ *[0-9,]+ +\([^)]*\) +/, "", f)
        sub(/^[^:]*:/, "", f)  # the source file, "???" without debug information
        for (i = 1; i <= n; i++) if (p[i] != "" && index(f, p[i]) == 1) {
          v = $1; gsub(",", "", v); sum += v; break
        }
      }
      END { printf "%d\n", sum }'
}

for notation in nopoint point; do
  program="$work/program-${size}MB-$notation.nc"
  [ -s "$program" ] || "$gen" "$size" "$notation" > "$program"
  target=$([ "$notation" = nopoint ] && echo point || echo nopoint)
  bytes=$(stat -c %s "$program")
  profiles=$(mktemp -d)
  valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$profiles/cg" \
    "$cli" --to "$target" --increment 0.001 --encoding cp932 --jobs 1 -o "$work/out.nc" \
    "$program" > /dev/null 2>&1
  # The stream on the program's own thread, without the command line's hooks and writer it
  # calls; every other thread is the stream's review.
  main=0
  other=0
  for profile in "$profiles"/cg-*; do
    if grep -q '^thread: 1$' "$profile"; then
      inside=$(inclusive "$profile" 'dotshift::ConversionStream::Feed(' \
        'dotshift::ConversionStream::Finish()')
      hooks=$(inclusive "$profile" 'std::_Function_handler<void (dotshift::ReviewWarning const&), dotshift::cli' \
        'std::_Function_handler<void (dotshift::ChangedWord const&), dotshift::cli' \
        'std::_Function_handler<void (std::basic_string_view<char, std::char_traits<char> >), dotshift::cli')
      main=$((inside - hooks))
    else
      other=$((other + $(awk '/^summary:/ { print $2 }' "$profile")))
    fi
  done
  convert=0; record=0; review=0
  for profile in "$profiles"/cg-*; do
    convert=$((convert + $(inclusive "$profile" 'dotshift::LineConverter::AppendConvertedLine(')))
    record=$((record + $(inclusive "$profile" 'dotshift::ConversionRecord::AddLine(')))
    review=$((review + $(inclusive "$profile" 'dotshift::Reviewer::ReviewRecord(')))
  done
  rm -rf "$profiles" "$work/out.nc"
  awk -v t="$target" -v b="$bytes" -v m="$main" -v o="$other" -v c="$convert" -v r="$record" \
    -v v="$review" 'BEGIN {
      total = m + o
      printf "into %-7s %5.1f MB: conversion + review %6.1f M instructions = %5.1f per input byte\n", t, b / 1e6, total / 1e6, total / b
      printf "              converting %5.1f, recording for the review %4.1f, reviewing %5.1f, the rest %4.1f per byte\n", c / b, r / b, v / b, (total - c - r - v) / b
    }'
done
