#!/usr/bin/env bash
# Runs every test on a minimal Debian 12 system that has nothing but what the project's own
# set-up installs: debootstrap makes the system in a temporary folder, the working tree is
# copied into it (without build/ and node_modules/), and `CI=true bash .ci/run` runs there in a
# chroot. A missing install step fails here, before it reaches a new machine. It needs root and
# takes long (downloading and installing every package, a full build and every test).
# Usage: sudo scripts/clean-room.sh [--keep]   (--keep leaves the system's folder in place)
# The packages downloaded are kept in /var/cache/brassnote-clean-room (or
# $BRASSNOTE_CLEAN_ROOM_CACHE) for the next run; apt checks them against the archive's lists as
# it would a fresh download, and every run installs them anew.
# The whole script is one block, read before it runs: the working tree (this file with it) may
# change during the long run.
{
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
keep=false
case "${1:-}" in
  --keep) keep=true ;;
  "") ;;
  *) echo "usage: $0 [--keep]" >&2; exit 2 ;;
esac
if [ "$(id -u)" -ne 0 ]; then
  echo "clean-room: needs root (debootstrap, chroot and mounts)" >&2
  exit 1
fi
command -v debootstrap >/dev/null || {
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
}

suite=bookworm
# Debian's archives as this machine reaches them (its own mirror): the URI of each suite of
# Debian 12 that apt here is set up for.
mapfile -t archives < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' |
                        awk -v s="$suite" '$2 == s || index($2, s "-") == 1' | sort -u)
mirror=$(printf '%s\n' "${archives[@]}" | awk -v s="$suite" '$2 == s { print $1; exit }')
if [ -z "$mirror" ]; then
  echo "clean-room: apt here knows no archive of Debian $suite" >&2
  exit 1
fi

cache="${BRASSNOTE_CLEAN_ROOM_CACHE:-/var/cache/brassnote-clean-room}"
mkdir -p "$cache/debootstrap" "$cache/apt/partial"
cache="$(cd "$cache" && pwd)"
root="$(mktemp -d /var/tmp/brassnote-clean-room.XXXXXX)"
mounts=()
started=$(date +%s)

# Ends what still runs inside the system, unmounts everything (innermost first) and, unless
# kept, removes the folder: never while anything is still mounted under it, since a mounted
# /dev would take the machine's own device files with it.
cleanup() {
  local status=$? pid link
  trap - EXIT INT TERM
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    link=$(readlink "/proc/$pid/root" 2>/dev/null) || continue
    [ "$link" = "$root" ] && kill -KILL "$pid" 2>/dev/null
  done
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount --lazy "${mounts[i]}" || true
  done
  if awk -v r="$root" '$2 == r || index($2, r "/") == 1 { found = 1 } END { exit !found }' /proc/mounts; then
    echo "clean-room: still mounted under $root; left in place" >&2
  elif [ "$keep" = true ]; then
    echo "clean-room: the system stays in $root"
  else
    rm -rf --one-file-system "$root"
  fi
  echo "clean-room: $(( ($(date +%s) - started) / 60 )) min $(( ($(date +%s) - started) % 60 )) s"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mount_in() {  # mount_in TARGET MOUNT-ARGUMENTS...
  local target="$root$1"
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
}

echo "clean-room: Debian $suite from $mirror into $root"
debootstrap --variant=minbase --cache-dir="$cache/debootstrap" "$suite" "$root" "$mirror"

# apt: the same archives as here; no services started by packages inside a chroot.
{
  for archive in "${archives[@]}"; do
    read -r uri release <<<"$archive"
    printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n\n' \
      "$uri" "$release" /usr/share/keyrings/debian-archive-keyring.gpg
  done
} >"$root/etc/apt/sources.list.d/debian.sources"
rm -f "$root/etc/apt/sources.list"
# dpkg need not sync each file of a system that lives for one run (as in Debian's container images).
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/clean-room-unsafe-io"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
grep -q localhost "$root/etc/hosts" 2>/dev/null || printf '127.0.0.1\tlocalhost\n::1\tlocalhost\n' >>"$root/etc/hosts"
# npm's registry as this machine's npm reaches it: its address, and the certificates it is
# checked against where npm here names a file of its own (a registry behind a proxy of this
# network).
if command -v npm >/dev/null; then
  registry=$(npm config get registry 2>/dev/null || true)
  [ -n "$registry" ] && printf 'registry=%s\n' "$registry" >>"$root/root/.npmrc"
  cafile=$(npm config get cafile 2>/dev/null || true)
  if [ -n "$cafile" ] && [ "$cafile" != null ] && [ -f "$cafile" ]; then
    cp -L "$cafile" "$root/root/.npm-registry-ca.crt"
    printf 'cafile=/root/.npm-registry-ca.crt\n' >>"$root/root/.npmrc"
  fi
fi

# The system's root is a mount point of its own, as a booted system's is: WebKit's sandbox
# (bubblewrap) moves its root, which the kernel refuses for a root that is a plain folder.
mount_in / --bind "$root"
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs -o mode=1777,nosuid,nodev tmpfs
mount_in /var/cache/apt/archives --bind "$cache/apt"

# The working tree as it is, committed or not, without what builds and installs make.
mkdir -p "$root/root/brassnote"
tar -C "$repo" --exclude=./.git --exclude=./build --exclude=./node_modules \
    --exclude=./tools/node/node_modules --exclude='./*.deb' -cf - . | tar -C "$root/root/brassnote" -xf -

echo "clean-room: CI=true bash .ci/run"
chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb CI=true \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /root/brassnote && bash .ci/run'
echo "clean-room: passed"
exit 0
}
