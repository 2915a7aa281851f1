#!/usr/bin/env bash
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1
# An install says what it did and what is left to do, and nothing else.
if grep -qi "warning" "$prefix.log"; then
  echo "the install warns: $(cat "$prefix.log")" >&2
  exit 1
fi
for f in bin/vectrana bin/vectrana-tool lib/vectrana/vectrana lib/vectrana/vectrana-tool \
         lib/vectrana/blank.xym share/applications/vectrana.desktop \
         share/man/man1/vectrana-tool.1.gz share/man/man1/vectrana.1.gz share/doc/vectrana/changelog.gz share/bash-completion/completions/vectrana-tool \
         share/doc/vectrana/copyright lib/vectrana/examples/survey.nodes.csv \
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
# The file type reaches the desktop only through the refreshed database, or the advice to refresh.
if command -v update-mime-database >/dev/null; then
  grep -q "x-vectrana-drawing" "$prefix/share/mime/mime.cache" 2>/dev/null ||
    [ -f "$prefix/share/mime/application/x-vectrana-drawing.xml" ] ||
    { echo "the MIME database of the prefix was not refreshed" >&2; exit 1; }
else
  grep -q "Run \"update-mime-database $prefix/share/mime\"" "$prefix.log" ||
    { echo "no advice to refresh the MIME database: $(cat "$prefix.log")" >&2; exit 1; }
fi
rm -f "$prefix.log"
echo "install layout: ok"
