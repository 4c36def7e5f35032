#!/usr/bin/env bash
# Builds the program in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
tw_install_deps
tw_configure build/run -DCMAKE_BUILD_TYPE=Release -DTW_BENCH=OFF
cmake --build build/run -j"$(nproc)"
if [ -x build/run/app/tarnwick ]; then
  exec build/run/app/tarnwick "$@"
fi
echo "Built. The main window is not part of this build yet, so there is nothing to start."
