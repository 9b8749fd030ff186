#!/usr/bin/env bash
# Installs what the project needs, checks the include layering, builds it, and runs every test: the full
# suite (GUI tests under a virtual display), the unit tests again under AddressSanitizer and UBSan, and
# short fuzzing runs. The build kinds are the presets of CMakePresets.json.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
python3 "$root/scripts/check_layers.py"
jobs=${KX_JOBS:-$(nproc)}

cd "$root"
bash scripts/build.sh release
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset release -j "$jobs"

bash scripts/build.sh sanitize
ctest --preset sanitize -j "$jobs"

bash scripts/build.sh fuzz
ctest --preset fuzz -j "$jobs"
