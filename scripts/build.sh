#!/usr/bin/env bash
# Sets up a Debian 12 machine for Vectrana, builds it, then starts it or runs the tests.
#   bash scripts/build.sh run     install what running needs, build the two programs, start one
#   bash scripts/build.sh test    install the rest as well, build everything, run the test suite
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VECTRANA_BUILD_DIR:-$here/build}"
what="${1:-run}"

# What building and running the programs takes; make too, for a plain cmake -S . -B build, whose
# default generator is make's.
run_packages=(cmake ninja-build make g++ qt6-base-dev qt6-svg-dev qt6-translations-l10n
              fonts-arphic-uming fonts-liberation2 libexpat1-dev
              pkgconf libgraphviz-dev libigraph-dev libgdal-dev libqpdf-dev
              libosmium2-dev libprotozero-dev libbz2-dev zlib1g-dev)
# What the test suite, the benchmarks and the checks beyond it take on top.
test_packages=(libbenchmark-dev libboost-graph-dev
               locales xvfb xauth xdotool imagemagick matchbox-window-manager
               clang libclang-rt-14-dev clang-format clang-tidy desktop-file-utils time
               python3-networkx gdal-bin librsvg2-bin poppler-utils qt6-base-private-dev
               graphviz qpdf python3-numpy python3-igraph python3-gdal
               python3-pyproj osmium-tool python3-osmnx lintian strace git)

case "$what" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: bash scripts/build.sh run|test" >&2
    exit 64
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      # Only the install needs root: a build as root would leave a build folder this user
      # cannot write, so root is asked for the packages alone.
      {
        echo "Vectrana needs Debian packages that are not installed: ${missing[*]}"
        echo "Installing them takes root, and sudo is not available here. Have root install them:"
        echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
        echo "then run this command again as yourself."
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
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVECTRANA_WERROR="${VECTRANA_WERROR:-OFF}")
case "$what" in
  run)
    # A folder set up by an earlier test run keeps its tests; a new one gets none.
    [ -f "$build/CMakeCache.txt" ] || options+=(-DVECTRANA_TESTS=OFF -DVECTRANA_BENCHMARKS=OFF)
    cmake -S "$here" -B "$build" -G Ninja "${options[@]}"
    cmake --build "$build" -j "$jobs" --target vectrana vectrana-tool vectrana_data
    # Qt without a display ends in an abort that names no remedy: say what is missing first.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
      {
        echo "Vectrana is built ($build/bin/vectrana), but there is no display to show its"
        echo "window on: neither DISPLAY nor WAYLAND_DISPLAY is set. Start it from a desktop"
        echo "session (or ssh -X), or try it in a virtual X server. That server shows nothing on"
        echo "any screen: the window is seen in a screenshot taken in it, here vectrana.png after"
        echo "3 seconds (the splash window first):"
        echo "    xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '$build/bin/vectrana & sleep 3; import -window root vectrana.png; kill \$!'"
        echo "(xvfb-run is in the Debian package xvfb, import in imagemagick; bash scripts/build.sh"
        echo "test installs both)."
        echo "The command-line tool needs no display: $build/bin/vectrana-tool --help"
      } >&2
      exit 69
    fi
    exec "$build/bin/vectrana"
    ;;
  test)
    cmake -S "$here" -B "$build" -G Ninja "${options[@]}" -DVECTRANA_TESTS=ON -DVECTRANA_BENCHMARKS=ON
    cmake --build "$build" -j "$jobs"
    export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    ;;
esac
