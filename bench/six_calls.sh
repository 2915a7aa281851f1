#!/bin/bash
# The way from a street file to a route before routes took positions: five steps, six calls
# (ogr2ogr to keep the car roads and pull oneway out of other_tags, import, the transform out
# of its note, export of the nodes, a nearest-node query for each end, routes --gis), timed as
# a whole, against the one command that replaces them.
#   bench/six_calls.sh BUILD CITY.osm LON,LAT LON,LAT
set -euo pipefail
tool="$(cd "$1" && pwd)/bin/vectrana-tool"
city="$(realpath "$2")" from="$3" to="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
roads="'motorway','motorway_link','trunk','trunk_link','primary','primary_link','secondary',\
'secondary_link','tertiary','tertiary_link','unclassified','residential','living_street',\
'service','road'"
nearest() { # the node of nodes.gpkg nearest to LON,LAT, in the drawing's labels
  ogrinfo -q -ro -dialect SQLite nodes.gpkg -sql "SELECT label FROM nodes ORDER BY \
ST_Distance(geom, ST_Transform(MakePoint(${1%,*}, ${1#*,}, 4326), ${crs#EPSG:})) LIMIT 1" |
    sed -n 's/^ *label (String) = //p'
}
six() {
  ogr2ogr -f GPKG streets.gpkg "$city" -dialect SQLite -sql "SELECT *, \
hstore_get_value(other_tags, 'oneway') AS oneway FROM lines WHERE highway IN ($roads)" \
    -overwrite 2>/dev/null
  note="$("$tool" import streets.gpkg streets.xy --oneway-field oneway --label-field name 2>&1)"
  crs="$(sed -n 's/.*--crs \(EPSG:[0-9]*\) .*/\1/p' <<<"$note")"
  origin="$(sed -n 's/.*--origin \([^ ]*\) .*/\1/p' <<<"$note")"
  scale="$(sed -n 's/.*--scale \([^ ]*\) .*/\1/p' <<<"$note")"
  scale="${scale%% *}"
  "$tool" export streets.xy nodes.gpkg --crs "$crs" --origin "$origin" --scale "$scale"
  "$tool" routes streets.xy --from "$(nearest "$from")" --to "$(nearest "$to")" \
    --gis routes.gpkg --crs "$crs" --origin "$origin" --scale "$scale"
}
one() { "$tool" routes "$city" --from "$from" --to "$to" --gis one.gpkg; }
for way in six one; do
  start=$(date +%s.%N)
  $way
  echo "$way: $(echo "$(date +%s.%N) - $start" | bc) s"
done
