#!/usr/bin/python3
# Makes the graph files that the import tests read, with the programs that write them in the
# wild: networkx 2.8, igraph 0.10 and pandas (Debian's python3-networkx, python3-igraph,
# python3-pandas). Run from this folder: /usr/bin/python3 make_graph_fixtures.py
import igraph
import networkx as nx
import pandas as pd

# Keys named by their attributes: a weight written once as an integer and once as a fraction
# gives two keys "weight", long and double.
g = nx.Graph()
for name, x, y in [("a", 0.0, 0.0), ("b", 100.0, 0.0), ("c", 100.0, 100.0)]:
    g.add_node(name, x=x, y=y)
g.add_edge("a", "b", weight=1.5)
g.add_edge("b", "c", weight=2)
nx.write_graphml(g, "graphml/networkx_named_keys.graphml", named_key_ids=True)

# Edges without a weight: one with a name for a label, one with nothing.
d = nx.DiGraph()
for name, x, y in [("port", 0.0, 0.0), ("coast", 50.0, 0.0), ("hill", 50.0, 50.0)]:
    d.add_node(name, x=x, y=y)
d.add_edge("port", "coast", label="coast")
d.add_edge("coast", "hill")
nx.write_graphml(d, "graphml/networkx_unweighted.graphml")

# Colours as a plotting program names them, and one that is no colour.
c = igraph.Graph([(0, 1), (1, 2), (2, 3), (3, 4)], directed=True)
c.vs["x"] = [0.0, 20.0, 40.0, 60.0, 80.0]
c.vs["y"] = [0.0, 0.0, 0.0, 0.0, 0.0]
c.vs["color"] = ["green", "#00ff00", "#F00", "16711680", "sea-blue"]
c.es["weight"] = [1.0, 2.0, 3.0, 4.0]
c.write_graphml("graphml/igraph_colours.graphml")

# A European spreadsheet's edge list: semicolons and a decimal comma.
pd.DataFrame({"source": ["a", "b"], "target": ["b", "c"], "weight": [12.5, 3.0]}).to_csv(
    "csv/pandas_decimal_comma.csv", sep=";", decimal=",", index=False)

# A nodes table without positions, and its lines.
pd.DataFrame({"id": [1, 2, 3], "label": ["north", "ferry", "south"]}).to_csv(
    "csv/pandas_ids.nodes.csv", index=False)
pd.DataFrame({"from": [1, 2], "to": [2, 3], "weight": [4, 5]}).to_csv(
    "csv/pandas_ids.lines.csv", index=False)
