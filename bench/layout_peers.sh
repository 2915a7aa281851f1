#!/usr/bin/env bash
# The import's layout by its default (sfdp) and by --layout fr, beside the peers as their users
# run them, on the graphs bench_layout uses: the sfdp program (Graphviz's defaults, seed 1) and
# python3-igraph's Fruchterman-Reingold (its defaults, Debian's /usr/bin/python3). Prints the seconds of each whole process, the
# least of RUNS (default 1); a process that runs past LIMIT seconds (default 60) is stopped and
# shown as ">LIMIT".
#   bash bench/layout_peers.sh build [RUNS] [LIMIT]
set -uo pipefail
build="${1:-build}" runs="${2:-1}" limit="${3:-60}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
least() { # command...: the least wall time of $runs runs, or ">limit"
  local best="" t
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$work/time" -f %e timeout "$limit" "$@" >/dev/null 2>&1
    case $? in
      0) ;;
      124) echo ">$limit"; return ;;
      *) echo "failed"; return ;;
    esac
    t="$(tail -1 "$work/time")"
    if ! [[ "$t" =~ ^[0-9.]+$ ]] || awk -v t="$t" -v l="$limit" 'BEGIN { exit !(t >= l) }'; then
      echo ">$limit"
      return
    fi
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best="$t"; fi
  done
  echo "$best"
}
printf '%-9s %6s %10s %10s %8s %10s\n' graph nodes program program_fr sfdp igraph_fr
for family in tree grid ring pairs isolated; do
  for nodes in 1000 32767; do
    edges="$work/$family-$nodes.txt"
    "$build/bin/layout_process" "$family" "$nodes" --edges "$edges"
    awk 'NR == 1 { print "graph g {"; for (i = 0; i < $1; i++) print i ";"; next }
         { print $1 " -- " $2 ";" } END { print "}" }' "$edges" >"$work/g.dot"
    program="$(least "$build/bin/layout_process" "$family" "$nodes")"
    program_fr="$(least "$build/bin/layout_process" "$family" "$nodes" --layout fr)"
    sfdp="$(least sfdp -Gstart=1 -Tdot -o /dev/null "$work/g.dot")"
    igraph="$(least /usr/bin/python3 -c '
import sys, igraph
with open(sys.argv[1]) as f:
    n = int(f.readline())
    edges = [tuple(map(int, line.split())) for line in f]
igraph.set_random_number_generator(__import__("random").Random(1))
igraph.Graph(n=n, edges=edges).layout_fruchterman_reingold()
' "$edges")"
    printf '%-9s %6s %10s %10s %8s %10s\n' "$family" "$nodes" "$program" "$program_fr" "$sfdp" "$igraph"
  done
done
