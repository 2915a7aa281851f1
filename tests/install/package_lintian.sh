#!/usr/bin/env bash
# The Debian package as cpack makes it passes lintian without an error.
set -euo pipefail
build="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; exit 1; }
deb="$(ls "$out"/*.deb)"
lintian --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || true
if grep -q "^E: " "$out/lintian.log"; then
  grep "^E: " "$out/lintian.log" >&2
  exit 1
fi
echo "lintian: no error ($(grep -c '^W: ' "$out/lintian.log" || true) warnings)"
