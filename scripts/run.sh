#!/usr/bin/env bash
# Installs what the project needs, builds what the title editor needs to run (the program, its libraries,
# plug-ins and presets; scripts/test.sh builds the tests and benchmarks), and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" release titleforge_runtime
if [ -x "$root/build/editor/titleforge" ]; then
  exec "$root/build/editor/titleforge" "$@"
fi
echo "Built everything under $root/build; the title editor is left out of builds configured with KX_GUI=OFF."
