#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/install-deps.sh" build
cmake --preset app >/dev/null
cmake --build --preset app --target quorvane
exec "$top/build/app/shell/quorvane"
