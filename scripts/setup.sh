#!/usr/bin/env bash
# Sets a fresh Debian 12 machine up for Kubrelo, builds it, and then either starts the game
# (`run`) or runs the whole test suite (`test`). Safe to run again: it installs only what is
# missing and rebuilds only what changed.
set -euo pipefail

mode="${1:-run}"
shift || true
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config
  libbox2d-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

cmake --preset release
cmake --build --preset release

case "$mode" in
  run) exec ./build/release/kubrelo "$@" ;;
  test) ctest --preset release "$@" ;;
  *) echo "usage: scripts/setup.sh run|test [arguments]" >&2; exit 2 ;;
esac
