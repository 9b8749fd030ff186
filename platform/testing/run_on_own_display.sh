#!/usr/bin/env bash
# Runs a window test program on a virtual display of its own, so that window tests run side by side: focus,
# pointer, clipboard and screenshots belong to one test. The display number comes from the server itself
# (-displayfd), so parallel starts never pick the same one. Listing the tests needs no display.
#   run_on_own_display.sh TEST_PROGRAM [ARGS...]
set -u
for arg in "$@"; do
  [ "$arg" = --gtest_list_tests ] && exec "$@"
done

if ! command -v Xvfb >/dev/null; then
  echo "run_on_own_display.sh: Xvfb is not installed (package xvfb)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kx-display.XXXXXX") || exit 1
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/server.log" &
server=$!
number=
for _ in $(seq 1 200); do
  IFS= read -r number <"$work/display" && [ -n "$number" ] && break
  if ! kill -0 "$server" 2>/dev/null; then break; fi
  sleep 0.05
done
if [ -z "$number" ]; then
  echo "run_on_own_display.sh: the virtual display did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi

export DISPLAY=":$number"
unset WAYLAND_DISPLAY
"$@"
