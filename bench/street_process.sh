#!/bin/bash
# One route over synthetic cities, whole processes: vectrana-tool routes beside osmium's own
# reading of the same file (osmium fileinfo -e, the floor of reading OpenStreetMap), the least
# of five runs of each in turn, and the peak memory at ten million segments.
#   bench/street_process.sh BUILD [SIDE ...]     (default sides 500 and 1581: 1 and 10 million
#                                                 segments)
set -euo pipefail
tool="$(cd "$1" && pwd)/bin/vectrana-tool"
shift
sides=("${@:-500 1581}")
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
least() { # the least wall time of five runs of the command, in seconds
  local best=999 t
  for _ in 1 2 3 4 5; do
    t=$( { /usr/bin/time -f %e "$@" >/dev/null 2>/dev/null; } 2>&1 | tail -1)
    best=$(echo "if ($t < $best) $t else $best" | bc)
  done
  echo "$best"
}
for side in ${sides[*]}; do
  city="$work/city$side.osm.pbf"
  /usr/bin/python3 "$here/street_city.py" "$side" | osmium cat -F osm - -o "$city" -O
  to="$(echo "11 + ($side - 1) * 0.00105" | bc -l),$(echo "48 + ($side - 1) * 0.0007" | bc -l)"
  ours=$(least "$tool" routes "$city" --from 11.0,48.0 --to "$to")
  floor=$(least osmium fileinfo -e "$city")
  peak=$( { /usr/bin/time -f %M "$tool" routes "$city" --from 11.0,48.0 --to "$to" \
             >/dev/null 2>/dev/null; } 2>&1 | tail -1)
  echo "$((4 * side * (side - 1))) segments: routes ${ours} s, osmium fileinfo -e ${floor} s" \
       "($(echo "scale=1; $ours / $floor" | bc)x), routes peak ${peak} KB"
done
