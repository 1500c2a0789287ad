#!/usr/bin/env bash
# Fetches the Debian source packages the web build compiles with emscripten (Debian ships their
# libraries for the host only): Box2D. They land in build/web-sources/, once; the web preset
# builds them from there. Needs a deb-src entry for the machine's own Debian mirror: as root
# (or through sudo) this script adds one beside the machine's sources and updates the lists.
set -euo pipefail
cd "$(dirname "$0")/.."

dest=build/web-sources
if [ -f "$dest/box2d/CMakeLists.txt" ]; then exit 0; fi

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

mkdir -p "$dest"
work=$(mktemp -d "$dest/fetch.XXXXXX")
(cd "$work" && apt-get source -qq box2d)
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'box2d-*' | head -n 1)
if [ -z "$src" ] || [ ! -f "$src/CMakeLists.txt" ]; then
  echo "apt-get source box2d gave no source tree" >&2
  exit 1
fi
rm -rf "$dest/box2d"
mv "$src" "$dest/box2d"
rm -rf "$work"
echo "Box2D sources in $dest/box2d"
