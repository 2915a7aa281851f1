#!/usr/bin/env bash
# An install whose modules are gone: the commands that need one exit 69 naming the module and
# the Debian package of its library, write nothing, and every other command still works. The
# executables link none of the modules' libraries.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
lib="$prefix/lib/vectrana"
tool="$prefix/bin/vectrana-tool"
fail() { echo "$*" >&2; exit 1; }

for exe in "$lib/vectrana-tool" "$lib/vectrana"; do
  linked="$(ldd "$exe" | grep -E 'libgdal|libproj|libgvc|libcgraph|libigraph|libqpdf' || true)"
  [ -z "$linked" ] || fail "$(basename "$exe") links a module's library: $linked"
done
for module in gis layout igraph pdf osm; do
  [ -f "$lib/vectrana-$module.so" ] || fail "the install has no $module module"
done

work="$prefix/work"
mkdir "$work"
cp "$lib/examples/road_network.xy" "$lib/examples/roads.geojson" "$lib/examples/west-oakland.osm.bz2" \
  "$work/"
printf 'digraph { a -> b }\n' >"$work/ab.dot"
printf '<?xml version="1.0"?>\n<graphml xmlns="http://graphml.graphdrawing.org/xmlns">\n<graph edgedefault="directed"><node id="a"/><node id="b"/><edge source="a" target="b"/></graph>\n</graphml>\n' >"$work/bare.graphml"

# expect CODE WORD... -- COMMAND...: the exit code, and the words its standard error holds.
expect() {
  local code="$1" words=() status=0
  shift
  while [ "$1" != "--" ]; do words+=("$1"); shift; done
  shift
  (cd "$work" && "$@") >"$prefix/out" 2>"$prefix/err" || status=$?
  [ "$status" = "$code" ] || fail "$* exited $status, not $code: $(cat "$prefix/err")"
  for word in "${words[@]}"; do
    grep -qF -- "$word" "$prefix/err" || fail "$* did not say \"$word\": $(cat "$prefix/err")"
  done
}

# Without igraph alone, only a layout of igraph's is missing.
rm "$lib/vectrana-igraph.so"
expect 69 "igraph module" libigraph3 -- "$tool" import bare.graphml bare.xy --layout fr
[ ! -e "$work/bare.xy" ] || fail "a refusal wrote bare.xy"
expect 0 -- "$tool" import bare.graphml bare.xy
expect 0 -- "$tool" import bare.graphml bare.xy --layout sfdp
rm "$work/bare.xy"

rm "$lib"/vectrana-*.so
expect 69 "igraph module" libigraph3 -- "$tool" import bare.graphml bare.xy --layout drl

expect 69 "gis module" libgdal32 -- "$tool" export road_network.xy roads.gpkg
expect 69 "gis module" libgdal32 -- "$tool" import roads.geojson roads.xy
expect 69 "gis module" -- "$tool" export road_network.xy roads.geojson --crs EPSG:32633
expect 69 "gis module" -- "$tool" routes road_network.xy --from 北山 --gis routes.fgb
expect 69 "gis module" -- "$tool" routes road_network.xy --from 北山 --geojson routes.geojson
expect 69 "layout module" libgvc6 -- "$tool" import bare.graphml bare.xy
expect 69 "pdf module" libqpdf29 -- "$tool" export road_network.xy roads.pdf
expect 69 "layout module" libgvc6 -- "$tool" export road_network.xy roads.dot
expect 69 "layout module" libgvc6 -- "$tool" import ab.dot ab.xy
expect 69 "osm module" libproj25 -- "$tool" routes west-oakland.osm.bz2 \
  --from -122.3006059,37.8073779 --to -122.2919937,37.8057878
expect 69 "osm module" -- "$tool" import west-oakland.osm.bz2 oakland.xy
left="$(ls "$work")"
[ "$left" = "$(printf 'ab.dot\nbare.graphml\nroad_network.xy\nroads.geojson\nwest-oakland.osm.bz2')" ] ||
  fail "a refusal wrote files: $left"

expect 0 -- "$tool" path road_network.xy 北山 渡口
grep -q . "$prefix/out" || fail "path printed no route"
expect 0 -- "$tool" check road_network.xy
expect 0 -- "$tool" render road_network.xy roads.png
expect 0 -- "$tool" export road_network.xy roads.svg
expect 0 -- "$tool" export road_network.xy roads.graphml
expect 0 -- "$tool" import roads.graphml again.xy
expect 0 -- "$tool" routes road_network.xy --from 北山
expect 0 -- "$tool" --version
echo "missing modules: ok"
