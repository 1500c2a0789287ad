#!/usr/bin/env bash
# Fetches the Debian source packages the web build compiles with emscripten (Debian ships their
# libraries for the host only): Box2D and zlib. They land in build/web-sources/, once; the web preset
# builds them from there. Needs a deb-src entry for the machine's own Debian mirror: as root
# (or through sudo) this script adds one beside the machine's sources and updates the lists.
set -euo pipefail
cd "$(dirname "$0")/.."

dest=build/web-sources
if [ -f "$dest/box2d/CMakeLists.txt" ] && [ -f "$dest/zlib/zlib.h" ]; then exit 0; fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

# The mirror the machine already uses (deb822 sources first, then the one-line list).
mirror=""
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1 == "deb" && $0 !~ /security/ {for (i = 2; i <= NF; i++) if ($i ~ /^(https?|file):/) {print $i; exit}}' /etc/apt/sources.list)
fi
mirror="${mirror:-http://deb.debian.org/debian}"
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")

if ! apt-get source --print-uris box2d >/dev/null 2>&1; then
  list=/etc/apt/sources.list.d/kubrelo-deb-src.sources
  echo "Adding a deb-src entry for $mirror ($suite) in $list"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" "$suite" | "${sudo[@]}" tee "$list" >/dev/null
  "${sudo[@]}" apt-get update -qq
fi

# fetch PACKAGE FILE: the package's source tree as $dest/PACKAGE (FILE: one it must have).
fetch() {
  if [ -f "$dest/$1/$2" ]; then return 0; fi
  mkdir -p "$dest"
  local work src
  work=$(mktemp -d "$dest/fetch.XXXXXX")
  # Without LD_PRELOAD: under faketime (a test run on another date) dpkg-source cannot set the
  # unpacked files' times and gives up.
  (cd "$work" && env -u LD_PRELOAD apt-get source -qq "$1")
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1)
  if [ -z "$src" ] || [ ! -f "$src/$2" ]; then
    echo "apt-get source $1 gave no source tree" >&2
    exit 1
  fi
  rm -rf "${dest:?}/$1"
  mv "$src" "$dest/$1"
  rm -rf "$work"
  echo "$1 sources in $dest/$1"
}
fetch box2d CMakeLists.txt
fetch zlib zlib.h
