#!/usr/bin/python3
"""The peer of one street route: osmnx reads an OpenStreetMap XML file and finds the shortest
route between the nodes nearest two positions, as its users write it.

    osmnx_route.py FILE.osm LON,LAT LON,LAT
"""
import sys
import time

import networkx as nx
import numpy
import osmnx as ox


def main():
    begin = time.monotonic()
    path = sys.argv[1]
    (lon1, lat1), (lon2, lat2) = (map(float, p.split(",")) for p in sys.argv[2:4])
    ox.settings.log_console = False
    graph = ox.graph_from_xml(path, simplify=True, retain_all=True)
    read = time.monotonic()
    # osmnx's own nearest_nodes needs scikit-learn on longitude and latitude, which Debian's
    # osmnx does not bring: the nearest node by great-circle distance over every node instead.
    ids = list(graph.nodes)
    xs = [graph.nodes[n]["x"] for n in ids]
    ys = [graph.nodes[n]["y"] for n in ids]
    a = ids[int(ox.distance.great_circle_vec(lat1, lon1, numpy.array(ys), numpy.array(xs)).argmin())]
    b = ids[int(ox.distance.great_circle_vec(lat2, lon2, numpy.array(ys), numpy.array(xs)).argmin())]
    route = ox.shortest_path(graph, a, b, weight="length")
    length = nx.path_weight(graph, route, weight="length") if route else float("nan")
    print("length %.2f m, read %.2f s, route %.2f s"
          % (length, read - begin, time.monotonic() - read))


if __name__ == "__main__":
    main()
