#!/usr/bin/env bash
# Runs every benchmark: the C++ ones built into build/bench (*_bench), then bench/*.bench.js.
# Each prints its figures beside their floors, as ratios from one run.
# Usage: scripts/bench.sh [build folder]   (the build must be up to date: scripts/setup.sh test)
set -uo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
export BRASSNOTE_BUILD="$build"
export BRASSNOTE_PAGE="$build/page/index.html"
export BRASSNOTE_TEST_HOST="$build/brassnote-test-host"
export NODE_PATH="$PWD/node_modules"
# The Node.js that scripts/setup.sh test installed where the system's is too old.
[ -x tools/node/node_modules/.bin/node ] && export PATH="$PWD/tools/node/node_modules/.bin:$PATH"

status=0
for program in "$build"/bench/*_bench; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" || status=1
done
for script in bench/*.bench.js; do
  [ -e "$script" ] || continue
  echo "== $(basename "$script")"
  node "$script" || status=1
done
exit $status
