#!/usr/bin/env bash
# dotshift --help and --version answer on standard output with no display and never start the
# window system.
# Usage: information_options.sh PATH/TO/dotshift VERSION
set -uo pipefail
app=$1
version=$2
failed=0
for args in "--version" "--help" "-h" "part.nc --version"; do
  # shellcheck disable=SC2086  # the arguments are words on purpose
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$app" $args 2>&1)
  status=$?
  case $args in
    *--version) wanted="dotshift $version" ;;
    *) wanted="使い方: dotshift [ファイル]" ;;
  esac
  if [ $status -ne 0 ] || ! grep -qxF "$wanted" <<<"$out"; then
    echo "FAIL: dotshift $args: status $status, output:"
    echo "$out"
    failed=1
  else
    echo "ok   dotshift $args"
  fi
done
exit $failed
