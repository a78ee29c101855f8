#!/usr/bin/env bash
# Sets up, builds and starts Brassnote.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
exec build/brassnote
