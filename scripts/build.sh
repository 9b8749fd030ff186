#!/usr/bin/env bash
# Configures and builds one build tree of CMakePresets.json. Usage: scripts/build.sh [release|sanitize|fuzz] [ninja args...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kind=${1:-release}
shift || true
case "$kind" in
  release|sanitize|fuzz) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
(cd "$root" && cmake --preset "$kind" >/dev/null)
dir=$root/build
[ "$kind" = release ] || dir=$root/build-$kind
cmake --build "$dir" -- "$@"
