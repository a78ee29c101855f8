#!/usr/bin/env bash
# Builds the Debian package brassnote_<version>_amd64.deb from a Release build of its own
# (build/package/) and puts it in the given folder, by default the repository's root.
# Install it with: sudo apt install ./brassnote_<version>_amd64.deb
# Usage: scripts/package.sh [output folder]
set -euo pipefail
out="$(realpath "${1:-$(dirname "$0")/..}")"
cd "$(dirname "$0")/.."
scripts/setup.sh package

# Debian's own compiler and linker flags for packages, with every hardening feature on.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" >/dev/null
cmake --build build/package
rm -rf build/package/cpack
(cd build/package && cpack -B "$PWD/cpack")
deb=$(ls build/package/cpack/brassnote_*_amd64.deb)
mkdir -p "$out"
cp "$deb" "$out/"
echo "$out/$(basename "$deb")"
