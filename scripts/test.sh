#!/usr/bin/env bash
# Installs what the project needs, builds it, and runs every test: the full suite (GUI tests under a
# virtual display), the unit tests again under AddressSanitizer and UBSan, and short fuzzing runs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
jobs=$(nproc)

bash "$root/scripts/build.sh" release
(cd "$root/build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" --timeout 600)

bash "$root/scripts/build.sh" sanitize
(cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" -L unit --timeout 900)

bash "$root/scripts/build.sh" fuzz
(cd "$root/build-fuzz" && ctest --output-on-failure -j "$jobs" -L fuzz --timeout 300 --no-tests=ignore)
