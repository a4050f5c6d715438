#!/usr/bin/env bash
# Runs a checker and reports SKIPPED (exit 77) when it is not installed, so that a missing tool
# never passes as a clean result.
#   --fail-on-output  any output fails: desktop-file-validate prints warnings and hints but
#                     exits 0;
#   --fail-on-stderr  output on standard error fails, standard output is dropped: man prints
#                     the page there and the renderer's warnings on standard error.
# Without either, the checker's exit status alone decides.
# Usage: run_checker.sh [--fail-on-output|--fail-on-stderr] PACKAGE -- COMMAND [ARGS...]
set -uo pipefail

mode=status
case "${1:-}" in
  --fail-on-output) mode=output; shift ;;
  --fail-on-stderr) mode=stderr; shift ;;
esac
package=$1
[ "${2:-}" = -- ] || { echo "usage: $0 [--fail-on-output|--fail-on-stderr] PACKAGE -- COMMAND [ARGS...]"; exit 2; }
shift 2

if ! command -v "$1" >/dev/null; then
  echo "SKIPPED: $1 not found (Debian package $package)"
  exit 77
fi

case $mode in
  status)
    "$@"
    exit $?
    ;;
  output)
    out=$("$@" 2>&1)
    status=$?
    ;;
  stderr)
    out=$("$@" 2>&1 >/dev/null)
    status=$?
    ;;
esac
[ -n "$out" ] && printf '%s\n' "$out"
if [ $status -ne 0 ] || [ -n "$out" ]; then
  echo "FAIL: $* (exit status $status)"
  exit 1
fi
echo "ok: $*"
