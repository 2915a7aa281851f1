#!/usr/bin/env bash
# Sets up a Debian 12 machine for Vectrana, builds it, then starts it or runs the tests.
#   bash scripts/build.sh run     install what is missing, build, start the program
#   bash scripts/build.sh test    install what is missing, build, run the whole test suite headless
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VECTRANA_BUILD_DIR:-$here/build}"
what="${1:-run}"

packages=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n
          fonts-arphic-uming fonts-liberation2 libbenchmark-dev libboost-graph-dev
          locales xvfb xauth xdotool imagemagick matchbox-window-manager
          clang libclang-rt-14-dev clang-format clang-tidy desktop-file-utils time
          qt6-svg-dev libexpat1-dev python3-networkx gdal-bin librsvg2-bin poppler-utils
          pkgconf libgraphviz-dev libigraph-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      {
        echo "Vectrana needs Debian packages that are not installed: ${missing[*]}"
        echo "Installing them takes root, and sudo is not available here. Either run this"
        echo "command again as root, which installs them, or have root install them with"
        echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
        echo "and then run it again."
      } >&2
      exit 1
    fi
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs="$(nproc)"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVECTRANA_WERROR="${VECTRANA_WERROR:-OFF}"
cmake --build "$build" -j "$jobs"

case "$what" in
  run)
    exec "$build/bin/vectrana"
    ;;
  test)
    export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: bash scripts/build.sh run|test" >&2
    exit 64
    ;;
esac
