#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/install-deps.sh" build
echo "run: configuring the optimised build (build/app)"
cmake --preset app >/dev/null
echo "run: building the program"
cmake --build --preset app --target quorvane
echo "run: starting build/app/shell/quorvane"
exec "$top/build/app/shell/quorvane"
