#!/usr/bin/env bash
# Runs every fuzz target for a while, one after another (default 20 minutes each), and prints
# for each how many inputs it ran, how many per second, and anything it found.
#   scripts/fuzz.sh [seconds per target [target...]]     targets: json_check, commands
# Beside other work: nice -n 19 scripts/fuzz.sh 1200
#
# Each target's corpus stays between runs in the user's cache folder,
# ${XDG_CACHE_HOME:-~/.cache}/brassnote-fuzz/<target>, seeded from tests/fuzz/seeds/<target>;
# what a target finds (crash-, leak-, timeout-, oom- files) goes to <target>-found beside it, and
# its output to <target>.log. libFuzzer also keeps there each input that was the slowest so far
# past 10 s (slow-unit- files): these are listed apart, since on a busy machine, or niced, a
# quick input can take that long. The targets are built first (clang, see scripts/setup.sh test).
# The exit status is 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

all_targets=(json_check commands)
seconds="${1:-1200}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
usage="usage: scripts/fuzz.sh [seconds per target [target...]], targets: ${all_targets[*]}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "$usage" >&2
  exit 2
fi
for target in "${targets[@]}"; do
  if ! [[ " ${all_targets[*]} " == *" $target "* ]]; then
    echo "$usage" >&2
    exit 2
  fi
done
cache="${XDG_CACHE_HOME:-$HOME/.cache}/brassnote-fuzz"

if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
mkdir -p "$cache"
if ! cmake --build build --target fuzz_targets >"$cache/build.log" 2>&1; then
  echo "The fuzz targets did not build (they need clang: scripts/setup.sh test installs it); see $cache/build.log" >&2
  exit 2
fi

# A libFuzzer figure from the final statistics, e.g. stat::average_exec_per_sec.
stat() {
  sed -n "s/^stat::$1: *\([0-9]*\).*/\1/p" "$2" | tail -n 1
}

# Digit groups for reading: 55512345 -> 55,512,345.
grouped() {
  local n="$1" out=""
  while [ ${#n} -gt 3 ]; do
    out=",${n: -3}$out"
    n="${n:0:${#n}-3}"
  done
  echo "$n$out"
}

status=0
for target in "${targets[@]}"; do
  corpus="$cache/$target"
  found="$cache/$target-found"
  log="$cache/$target.log"
  mkdir -p "$corpus" "$found"
  inputs_before=$(find "$corpus" -type f | wc -l)
  found_before=$(find "$found" -type f | sort)

  # The target runs in an empty folder of its own: a fault that writes to a relative path
  # leaves nothing in the repository, and the folder goes afterwards.
  work=$(mktemp -d "${TMPDIR:-/tmp}/brassnote-fuzz-run-XXXXXX")
  echo "$target: fuzzing for $seconds s (output in $log)"
  started=$(date +%s)
  set +e
  (cd "$work" && "$source_dir/build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=60 \
    -print_final_stats=1 -artifact_prefix="$found/" "$corpus" "$source_dir/tests/fuzz/seeds/$target") >"$log" 2>&1
  code=$?
  set -e
  took=$(( $(date +%s) - started ))
  rm -rf "$work"

  runs=$(stat number_of_executed_units "$log")
  rate=$(stat average_exec_per_sec "$log")
  if [ -z "$runs" ]; then
    # No final statistics (the target was killed): the last status line, "#N ... exec/s: R".
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
    runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last")
    rate=$(sed -n 's/.*exec\/s: \([0-9]*\).*/\1/p' <<<"$last")
  fi
  inputs_after=$(find "$corpus" -type f | wc -l)
  new_files=$(comm -13 <(echo "$found_before") <(find "$found" -type f | sort) | sed '/^$/d')
  new_finds=$(grep -v '/slow-unit-[^/]*$' <<<"$new_files" || true)
  slow=$(grep '/slow-unit-[^/]*$' <<<"$new_files" || true)

  echo "$target: $(grouped "${runs:-0}") runs in $took s, $(grouped "${rate:-0}") runs per second;" \
       "corpus $inputs_after inputs ($((inputs_after - inputs_before)) new)"
  if [ -n "$slow" ]; then
    echo "$target: slowest input $(stat slowest_unit_time_sec "$log") s, kept as:"
    sed 's/^/  /' <<<"$slow"
  fi
  if [ -n "$new_finds" ]; then
    status=1
    echo "$target: FOUND (reproduce with build/fuzz/${target}_fuzz <file>):"
    sed 's/^/  /' <<<"$new_finds"
    grep -m 1 -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | sed 's/^/  /' || true
  elif [ "$code" -ne 0 ]; then
    status=1
    echo "$target: stopped with exit status $code and wrote nothing; the end of $log:"
    tail -n 20 "$log" | sed 's/^/  /'
  else
    echo "$target: nothing found"
  fi
done
exit "$status"
