#!/usr/bin/env bash
# Sets up, builds and runs every test. The suites' files run side by side, two per core: they
# wait on their browsers and programs much of the time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cd build
ctest --output-on-failure --timeout 2400 --parallel "$(( $(nproc) * 2 ))" "$@"
