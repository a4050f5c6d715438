#!/bin/sh
# Every C++ file of the project is as .clang-format writes it.
# Usage: check_format.sh SOURCE_DIR      Exit status: 0 formatted, 1 not, 77 no clang-format.
set -u
command -v clang-format >/dev/null || { echo "SKIPPED: clang-format not found (Debian package clang-format)"; exit 77; }
cd "$1" || exit 1
find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
