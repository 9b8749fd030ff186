#!/usr/bin/env bash
# Checks that every C++ file of the tree is formatted as .clang-format says. `scripts/check_format.sh --fix`
# formats them in place.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mode=(--dry-run --Werror)
[ "${1:-}" = --fix ] && mode=(-i)
git ls-files -z '*.cpp' '*.h' '*.inc' | xargs -0 -r clang-format "${mode[@]}"
