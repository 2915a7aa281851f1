#!/usr/bin/env bash
# The SVG of the largest drawing beside the SVG Graphviz writes for the same graph: every node
# at its own position (pos="x,y!"), with its label, and every line as an edge with its label,
# laid out no further (neato -n2). Prints both sizes in bytes and their ratio.
#   bench/graphviz_svg.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build}"
bin="$(cd "$build/bin" && pwd)"
command -v neato >/dev/null || { echo "neato (graphviz) is not installed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bin/make_large_drawing" "$work/large.xy"
"$bin/vectrana-tool" export "$work/large.xy" "$work/large.svg"
"$bin/vectrana-tool" export "$work/large.xy" "$work/large.graphml"

# GraphML to DOT; attributes are found by their names, not by the writer's key ids.
python3 - "$work/large.graphml" "$work/large.dot" <<'EOF'
import sys
import xml.etree.ElementTree as ET

ns = {"g": "http://graphml.graphdrawing.org/xmlns"}
root = ET.parse(sys.argv[1]).getroot()
names = {k.get("id"): k.get("attr.name") for k in root.findall("g:key", ns)}


def fields(element):
    return {names.get(d.get("key")): d.text or "" for d in element.findall("g:data", ns)}


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


with open(sys.argv[2], "w", encoding="utf-8") as dot:
    dot.write("digraph large {\n")
    graph = root.find("g:graph", ns)
    for node in graph.findall("g:node", ns):
        f = fields(node)
        dot.write(f'{quoted(node.get("id"))} [pos="{f["x"]},{f["y"]}!", '
                  f'label={quoted(f.get("label", ""))}];\n')
    for edge in graph.findall("g:edge", ns):
        f = fields(edge)
        dot.write(f'{quoted(edge.get("source"))} -> {quoted(edge.get("target"))} '
                  f'[label={quoted(f.get("label", ""))}];\n')
    dot.write("}\n")
EOF
neato -n2 -Tsvg "$work/large.dot" -o "$work/graphviz.svg"

ours=$(stat -c %s "$work/large.svg")
theirs=$(stat -c %s "$work/graphviz.svg")
awk -v a="$ours" -v b="$theirs" 'BEGIN {
  printf "vectrana svg %10d bytes\ngraphviz svg %10d bytes\nratio        %10.2f  (target <= 1) %s\n",
         a, b, a / b, a <= b ? "ok" : "OVER" }'
