#!/bin/sh
# Runs a command on a virtual screen (DOTSHIFT_TEST_SCREEN, default 1280x800x24) with a window
# manager (openbox), where windows get frames and are placed as on a person's desktop; the
# offscreen platform has neither.
set -eu
exec xvfb-run -a -s "-screen 0 ${DOTSHIFT_TEST_SCREEN:-1280x800x24} -nolisten tcp" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      echo "the window manager did not start" >&2
      kill "$manager"
      exit 1
    fi
    sleep 0.1
  done
  status=0
  "$@" || status=$?
  kill "$manager"
  exit "$status"' sh "$@"
