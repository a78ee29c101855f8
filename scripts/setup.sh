#!/usr/bin/env bash
# Installs what building, running and testing Brassnote needs on Debian 12, then configures
# and builds. Usage: scripts/setup.sh [run|test|package]; "package" only installs what
# scripts/package.sh needs, which builds on its own.
set -euo pipefail
cd "$(dirname "$0")/.."

# nodejs and npm install the page's libraries, which the build inlines into the page. The printouts
# are set in Liberation Sans (fonts-liberation2), the buttons use emoji.
build_packages=(build-essential cmake ninja-build pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev
                libbrotli-dev libsimdjson-dev libxxhash-dev fonts-liberation2 fonts-noto-color-emoji
                nodejs npm)
test_packages=(googletest libgtest-dev libbenchmark-dev chromium webkit2gtk-driver xvfb
               xauth dbus dbus-x11 desktop-file-utils appstream fonts-dejavu-core poppler-utils
               clang libclang-rt-14-dev xdotool lintian at-spi2-core python3-pyatspi)
# dpkg-shlibdeps (in dpkg-dev) and file find the package's dependencies.
package_packages=(dpkg-dev file)

wanted=("${build_packages[@]}")
case "${1:-run}" in
  test) wanted+=("${test_packages[@]}" "${package_packages[@]}") ;;
  package) wanted+=("${package_packages[@]}") ;;
esac

missing=()
for p in "${wanted[@]}"; do
  # A package counts as present when it is installed, or (for nodejs/npm) when the command is.
  case "$p" in
    nodejs) command -v node >/dev/null && continue ;;
    npm) command -v npm >/dev/null && continue ;;
  esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm packages as the lock file names them: the page's libraries for running, and the
# development tools as well for testing. A stamp says which kind of install node_modules holds
# (npm ci starts from an empty node_modules, so a stamp never outlives its install).
npm_installed() {
  for kind in "$@"; do
    stamp="node_modules/.brassnote-$kind"
    [ -f "$stamp" ] && [ ! package-lock.json -nt "$stamp" ] && return 0
  done
  return 1
}
# (In if-blocks, not behind ||, so that a failed install stops the set-up.)
if [ "${1:-run}" = test ]; then
  if ! npm_installed test; then
    npm ci --no-audit --no-fund
    touch node_modules/.brassnote-test
  fi
  # The tests need Node.js 20 (its test runner's options; playwright-core); Debian 12 has 18.
  # Where the system's is older, the Node.js that tools/node/package-lock.json pins comes from
  # npm's registry into tools/node/, where the build's tests look first.
  if [ "$(node -p 'process.versions.node.split(".")[0]')" -lt 20 ] && [ ! -x tools/node/node_modules/.bin/node ]; then
    (cd tools/node && npm ci --no-audit --no-fund)
  fi
elif ! npm_installed test run; then
  npm ci --omit=dev --no-audit --no-fund
  touch node_modules/.brassnote-run
fi

if [ "${1:-run}" = package ]; then exit 0; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
