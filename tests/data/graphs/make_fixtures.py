#!/usr/bin/python3
# Makes the graph files that the import tests read, with the programs that write them:
# networkx 2.8 and igraph 0.10 (Debian's python3-networkx and python3-igraph) and Graphviz.
# The same small weighted graph each time: six towns with positions, labels and road lengths,
# whose shortest route from "a" to "f" by length is not the one of fewest roads.
#   cd tests/data/graphs && /usr/bin/python3 make_fixtures.py
import json
import subprocess

import igraph
import networkx as nx

towns = [("a", "Alder", 0, 0), ("b", "Birch", 100, 50.5), ("c", "Cedar", 200, 0),
         ("d", "Dogwood", 100, -80), ("e", "Elm", 300, 60), ("f", "Fir", 400, 0)]
roads = [("a", "b", 10), ("b", "c", 10), ("a", "d", 4), ("d", "c", 30), ("c", "f", 50),
         ("b", "e", 12.5), ("e", "f", 12), ("d", "f", 100)]

g = nx.Graph()
for key, label, x, y in towns:
    g.add_node(key, label=label, x=x, y=y)
for u, v, w in roads:
    g.add_edge(u, v, weight=w)

nx.write_gexf(g, "networkx.gexf")
nx.write_gml(g, "networkx.gml")
nx.write_pajek(g, "networkx.net")
with open("networkx-nodelink.json", "w") as out:
    json.dump(nx.node_link_data(g), out, indent=1)

# Gephi's own markup: the positions, sizes and colours in viz elements, a directed graph.
v = nx.DiGraph()
for i, (key, label, x, y) in enumerate(towns):
    v.add_node(key, label=label, viz={"position": {"x": x, "y": y, "z": 0.0}, "size": 10 + 2 * i,
                                      "color": {"r": 40 * i, "g": 100, "b": 200, "a": 1.0}})
for u, w_, w in roads:
    v.add_edge(u, w_, weight=w, label="road %s%s" % (u, w_))
nx.write_gexf(v, "viz.gexf")

# igraph: its GML (x, y, label, weight), its Pajek with coordinates and its DOT.
ig = igraph.Graph()
ig.add_vertices(len(towns))
ig.vs["name"] = [t[0] for t in towns]
ig.vs["label"] = [t[1] for t in towns]
ig.vs["x"] = [float(t[2]) for t in towns]
ig.vs["y"] = [float(t[3]) for t in towns]
index = {t[0]: i for i, t in enumerate(towns)}
ig.add_edges([(index[u], index[v_]) for u, v_, _ in roads])
ig.es["weight"] = [float(w) for _, _, w in roads]
ig.write_gml("igraph.gml")
ig.write_pajek("igraph.net")
ig.write_dot("igraph.dot")

# Graphviz: a graph laid out by neato keeps its positions in pos, in points; gv2gml turns it
# into GML with graphics x and y.
with open("plain.gv", "w") as out:
    out.write("graph towns {\n")
    for key, label, x, y in towns:
        out.write('  %s [label="%s", pos="%g,%g!"];\n' % (key, label, x, y))
    for u, v_, w in roads:
        out.write('  %s -- %s [weight=%g, label="%g"];\n' % (u, v_, w, w))
    out.write("}\n")
subprocess.run(["neato", "-n", "-Tdot", "-o", "graphviz.gv", "plain.gv"], check=True)
subprocess.run(["gv2gml", "-o", "graphviz.gml", "graphviz.gv"], check=True)

# The shortest route networkx finds, which the tests expect.
print(nx.shortest_path(g, "a", "f", weight="weight"),
      nx.shortest_path_length(g, "a", "f", weight="weight"))
