#!/usr/bin/env bash
# Installs what the project needs, checks the include layering, builds it, and runs every test: the full
# suite (GUI tests under a virtual display), the unit tests again under AddressSanitizer and UBSan, and
# short fuzzing runs. The build kinds are the presets of CMakePresets.json. A failing stage does not stop
# the later ones; the script fails when any stage failed, and says how long each took.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
set -e
bash "$root/scripts/install-deps.sh"
python3 "$root/scripts/check_layers.py"
set +e
jobs=${KX_JOBS:-$(nproc)}
cd "$root"

failed=()
timings=()
failed_tests=$(mktemp)
trap 'rm -f "$failed_tests"' EXIT
# ctest's list of the tests that failed is kept for the summary at the end, where a short log still shows it.
run_ctest() {
  local log rc
  log=$(mktemp)
  ctest "$@" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  awk '/The following tests FAILED:/ {on = 1; next} on && /^[[:space:]]+[0-9]+ - /' "$log" | sed "s/^/[$2] /" >>"$failed_tests"
  rm -f "$log"
  return "$rc"
}
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@" || failed+=("$name")
  timings+=("$name: $((SECONDS - start)) s")
}
# Every window test has a virtual display of its own (platform/testing/run_on_own_display.sh), so they run
# side by side. The tests that drive a second program's window run once more when the first run fails: a
# window manager's timing is not the program's.
release_tests() {
  local rc=0
  run_ctest --preset release -j "$jobs" || rc=1
  run_ctest --preset release-second-process -j "$jobs" || rc=1
  return $rc
}
stage "format check" bash scripts/check_format.sh
stage "release build" bash scripts/build.sh release
stage "release tests" release_tests
stage "sanitize build" bash scripts/build.sh sanitize
stage "sanitize tests" run_ctest --preset sanitize -j "$jobs"
stage "fuzz build" bash scripts/build.sh fuzz
stage "fuzz runs" run_ctest --preset fuzz -j "$jobs"

printf '%s\n' "${timings[@]}"
if [ -s "$failed_tests" ]; then
  echo "tests that failed:"
  cat "$failed_tests"
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "test.sh: failed: ${failed[*]}" >&2
  exit 1
fi
