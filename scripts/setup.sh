#!/usr/bin/env bash
# Sets a fresh Debian 12 machine up for Kubrelo, builds it, and then either starts the game
# (`run`) or runs the whole test suite (`test`). Safe to run again: it installs only what is
# missing and rebuilds only what changed.
set -euo pipefail

mode="${1:-run}"
shift || true
cd "$(dirname "$0")/.."
# KUBRELO_PRESET=clang builds and tests with clang instead of GCC (release, debug and asan too).
preset="${KUBRELO_PRESET:-release}"

packages=(
  cmake ninja-build g++ pkg-config
  libbox2d-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  libcpp-httplib-dev libhiredis-dev libssl-dev redis-server
  fonts-dejavu-core
)
[ "$preset" = clang ] && packages+=(clang)
# The browser build and its test (KUBRELO_WEB=0 leaves them out): Debian's emscripten, the
# header-only stb, dpkg-dev for `apt-get source`, and Chromium driven through chromedriver.
web="${KUBRELO_WEB:-1}"
# The test run checks the layout of the code first (scripts/check-format.sh).
[ "$mode" = test ] && packages+=(clang-format)
if [ "$mode" = test ] && [ "$web" = 1 ]; then
  packages+=(emscripten libstb-dev dpkg-dev chromium chromium-driver python3-selenium)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  # As root: apt-get directly. Otherwise through sudo; without sudo, say what root must run.
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These Debian packages are missing; run this as root, then run this script again:" >&2
      echo "  apt-get install -y ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

cmake --preset "$preset"
cmake --build --preset "$preset"

# The browser build: Box2D from Debian's source package, then the page (build/web/site) with
# the native build's assets, then the page in headless Chromium. emscripten needs Node's acorn
# from /usr/share/nodejs, which a Node that is not Debian's does not look in by itself.
web_test() {
  export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
  bash scripts/web-sources.sh
  cmake --preset web -DKUBRELO_HOST_BUILD_DIR="$PWD/build/$preset"
  cmake --build --preset web
  local python=python3
  [ -x /usr/bin/python3 ] && python=/usr/bin/python3  # Debian's, with python3-selenium
  "$python" tests/web/browser_test.py --site build/web/site --native "build/$preset/kubrelo" \
    --out build/web/browser-test
}

case "$mode" in
  run) exec "./build/$preset/kubrelo" "$@" ;;
  test)
    bash scripts/check-format.sh
    ctest --preset "$preset" "$@"
    if [ "$web" = 1 ]; then web_test; fi
    ;;
  *) echo "usage: scripts/setup.sh run|test [arguments]" >&2; exit 2 ;;
esac
