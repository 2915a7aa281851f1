#!/usr/bin/env bash
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/vectrana bin/vectrana-tool lib/vectrana/vectrana lib/vectrana/vectrana-tool \
         lib/vectrana/blank.xym share/applications/vectrana.desktop \
         share/icons/hicolor/scalable/apps/vectrana.svg share/mime/packages/vectrana.xml; do
  [ -e "$prefix/$f" ] || { echo "missing from the install: $f" >&2; exit 1; }
done
example="$(ls "$prefix"/lib/vectrana/examples/*.xy | head -1)"
out="$(cd / && "$prefix/bin/vectrana-tool" check "$example")"
case "$out" in Lines:*" Nodes: "*) ;; *) echo "unexpected check output: $out" >&2; exit 1 ;; esac
[ -f "${example%??}mat" ] || { echo "check wrote no matrix file beside $example" >&2; exit 1; }
"$prefix/bin/vectrana-tool" render "$example" "$prefix/out.png" --size 320x240
[ -s "$prefix/out.png" ] || { echo "render wrote no picture" >&2; exit 1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/vectrana.desktop" >/dev/null
fi
echo "install layout: ok"
