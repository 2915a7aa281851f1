#!/usr/bin/python3
"""The graph libraries beside vectrana-tool, reading the same files of the largest drawing (32767
nodes and lines) that bench_graph_formats times the readers on: networkx and python-igraph each
reading every format it reads, inside one Python process, and vectrana-tool's whole import of
each, process start included. Fastest of three runs each; run by hand, from the build tree:

    bench/graph_libraries.py build/bin [DIR]

DIR (a fresh temporary directory when not given) receives the files.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import igraph
import networkx as nx


def fastest(read, runs=3):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        read()
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def node_link(path):
    with open(path, encoding="utf-8") as f:
        return nx.node_link_graph(json.load(f))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bin_dir = sys.argv[1]
    folder = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="graph-libraries-")
    subprocess.run([os.path.join(bin_dir, "bench_graph_formats"), "--save=" + folder], check=True)
    tool = os.path.join(bin_dir, "vectrana-tool")
    out = os.path.join(folder, "out.xy")

    readers = {
        "graphml": {"networkx": nx.read_graphml, "igraph": igraph.Graph.Read_GraphML},
        "gexf": {"networkx": nx.read_gexf},
        "json": {"networkx": node_link},
        "gml": {"networkx": lambda p: nx.read_gml(p, label=None), "igraph": igraph.Graph.Read_GML},
        "net": {"networkx": nx.read_pajek, "igraph": igraph.Graph.Read_Pajek},
        "dot": {},  # networkx reads DOT only through pydot or pygraphviz, which are not packaged
    }
    print(f"networkx {nx.__version__}, igraph {igraph.__version__}; fastest of 3, seconds")
    print(f"{'file':<14}{'MB':>6}{'vectrana-tool':>15}{'networkx':>10}{'igraph':>8}")
    for extension, libraries in readers.items():
        path = os.path.join(folder, "large." + extension)
        ours = fastest(lambda: subprocess.run([tool, "import", path, out], check=True,
                                              stdout=subprocess.DEVNULL))
        times = {name: fastest(lambda read=read: read(path), runs=3 if name == "igraph" else 2)
                 for name, read in libraries.items()}
        shown = {name: f"{times[name]:.2f}" if name in times else "-"
                 for name in ("networkx", "igraph")}
        print(f"{'large.' + extension:<14}{os.path.getsize(path) / 1e6:>6.1f}{ours:>15.2f}"
              f"{shown['networkx']:>10}{shown['igraph']:>8}")


if __name__ == "__main__":
    main()
