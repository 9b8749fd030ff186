#!/usr/bin/env bash
# Installs what the project needs, builds it, and starts the title editor.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" release
if [ -x "$root/build/editor/titleforge" ]; then
  exec "$root/build/editor/titleforge" "$@"
fi
echo "Built everything under $root/build; the title editor is left out of builds configured with KX_GUI=OFF."
