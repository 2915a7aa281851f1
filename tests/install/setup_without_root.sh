#!/usr/bin/env bash
# scripts/build.sh on a machine that lacks packages and has no sudo. A user who is not root is
# told what is missing and how to install it, and nothing is installed or built; root installs
# the packages itself. The script runs on a PATH of its own, so sudo is surely absent: a
# dpkg-query that reports two packages missing, and apt-get, cmake and ctest that only log.
#   bash setup_without_root.sh SOURCE_DIR
set -euo pipefail
source="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/scripts" "$work/bin"
cp "$source/scripts/build.sh" "$work/scripts/"
bin="$work/bin"
for tool in bash dirname grep id nproc; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
shell="$(command -v bash)"
cat >"$bin/dpkg-query" <<FAKE
#!$shell
case "\${@: -1}" in xdotool|time) exit 1 ;; esac
printf 'install ok installed'
FAKE
for tool in apt-get cmake ctest; do
  printf '#!%s\necho "%s $*" >>"%s/log"\n' "$shell" "$tool" "$work" >"$bin/$tool"
done
chmod 755 "$bin/dpkg-query" "$bin/apt-get" "$bin/cmake" "$bin/ctest"
: >"$work/log"
chmod 666 "$work/log"

fail() { echo "setup test: $*" >&2; exit 1; }
# Runs the set-up command with only the stand-ins on PATH, as the user given ("" for this one).
setup() {
  local as=()
  [ -z "$1" ] || as=(setpriv --reuid="$1" --regid=nogroup --clear-groups)
  "${as[@]}" env -i PATH="$bin" HOME=/nonexistent XDG_RUNTIME_DIR="$work" \
    VECTRANA_BUILD_DIR="$work/build" "$shell" "$work/scripts/build.sh" "${2:-test}" \
    >"$work/out" 2>"$work/err"
}

# A user without root: as nobody when this test runs as root, else as whoever runs it.
user=""
[ "$(id -u)" -ne 0 ] || user=nobody
if setup "$user"; then fail "the set-up ended with success without its packages"; fi
grep -q "not installed: xdotool time" "$work/err" || fail "the missing packages are not named: $(cat "$work/err")"
grep -q "Have root install them" "$work/err" || fail "root is not asked for the packages: $(cat "$work/err")"
# A build as root would leave a build folder the user cannot write: root gets the install only.
if grep -q "again as root" "$work/err"; then fail "advised a build as root: $(cat "$work/err")"; fi
grep -qF "apt-get install -y --no-install-recommends xdotool time" "$work/err" ||
  fail "no install command: $(cat "$work/err")"
if grep -q "Installing" "$work/out"; then fail "announced an install it cannot do"; fi
if grep -q "not found" "$work/err"; then fail "ran a command that is not there: $(cat "$work/err")"; fi
[ ! -s "$work/log" ] || fail "ran the installer or the build: $(cat "$work/log")"

# Root on the same machine installs the two packages without sudo, then builds and tests.
if [ "$(id -u)" -eq 0 ]; then
  setup "" || fail "root could not set up: $(cat "$work/err")"
  grep -q "^Installing: xdotool time$" "$work/out" || fail "no install announced: $(cat "$work/out")"
  expected="apt-get update -qq
apt-get install -y --no-install-recommends xdotool time
cmake -S $work -B $work/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVECTRANA_WERROR=OFF -DVECTRANA_TESTS=ON -DVECTRANA_BENCHMARKS=ON"
  [ "$(head -3 "$work/log")" = "$expected" ] || fail "root ran: $(cat "$work/log")"
  grep -q "^ctest --test-dir $work/build" "$work/log" || fail "root ran no tests: $(cat "$work/log")"
else
  echo "setup test: not root, so the install as root is not tried"
fi
# The run set lacks neither package: the run builds only the programs, without tests or
# benchmarks, and without a display says so instead of starting the window.
: >"$work/log"
status=0
setup "$user" run || status=$?
[ "$status" -eq 69 ] || fail "run without a display ended with $status: $(cat "$work/err")"
grep -q "no display" "$work/err" || fail "run does not say the display is missing: $(cat "$work/err")"
grep -q "xvfb-run" "$work/err" || fail "run does not say how to try it: $(cat "$work/err")"
grep -q -- "-DVECTRANA_TESTS=OFF -DVECTRANA_BENCHMARKS=OFF" "$work/log" ||
  fail "run configured tests or benchmarks: $(cat "$work/log")"
grep -q -- "--target vectrana vectrana-tool vectrana_data" "$work/log" ||
  fail "run built more than the programs: $(cat "$work/log")"
if grep -q "^apt-get" "$work/log"; then fail "run installed packages only the tests need"; fi
echo "setup without root: ok"
