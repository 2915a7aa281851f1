#!/usr/bin/python3
"""Shortest routes between random junctions of an OpenStreetMap file, found independently of
vectrana: the file parsed by Python's XML reader, a networkx graph over every OSM node of the
ways the profile keeps, each edge as long as pyproj measures it on WGS 84.

    reference_routes.py FILE.osm[.bz2] PROFILE COUNT SEED > pairs.csv

Each row: start lon, start lat, end lon, end lat (as the file writes them), the length in
metres, empty when no route joins them.
"""
import bz2
import random
import sys
import xml.etree.ElementTree as ET

import networkx as nx
from pyproj import Geod

CAR = {"motorway", "motorway_link", "trunk", "trunk_link", "primary", "primary_link",
       "secondary", "secondary_link", "tertiary", "tertiary_link", "unclassified",
       "residential", "living_street", "service", "road"}
FAST = {"motorway", "motorway_link", "trunk", "trunk_link"}
PATHS = {"footway", "path", "pedestrian", "steps", "track", "cycleway", "bridleway"}


def car_oneway(tags):
    oneway = tags.get("oneway")
    if oneway in ("yes", "true", "1"):
        return 1
    if oneway in ("-1", "reverse"):
        return -1
    if oneway == "no":
        return 0
    if tags.get("junction") in ("roundabout", "circular"):
        return 1
    if tags.get("highway") in ("motorway", "motorway_link"):
        return 1
    return 0


def direction(profile, tags):
    """None for a way the profile leaves out, else 0 both ways, 1 along, -1 against."""
    hw = tags.get("highway")
    if hw is None or tags.get("area") == "yes":
        return None
    denied = ("no", "private")
    if profile == "car":
        if hw not in CAR or any(tags.get(k) in denied
                                for k in ("access", "motor_vehicle", "motorcar")):
            return None
        return car_oneway(tags)
    if hw not in (CAR | PATHS) or hw in FAST:
        return None
    if profile == "foot":
        if tags.get("access") in denied or tags.get("foot") in denied:
            return None
        return 0
    if hw == "steps" or tags.get("access") in denied or tags.get("bicycle") == "no":
        return None
    return 0 if tags.get("oneway:bicycle") == "no" else car_oneway(tags)


def main():
    path, profile, count, seed = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    opener = bz2.open if path.endswith(".bz2") else open
    with opener(path, "rb") as f:
        root = ET.parse(f).getroot()
    nodes = {n.get("id"): (n.get("lon"), n.get("lat")) for n in root.iter("node")}
    geod = Geod(ellps="WGS84")
    graph = nx.DiGraph()
    uses = {}
    for way in root.iter("way"):
        tags = {t.get("k"): t.get("v") for t in way.iter("tag")}
        d = direction(profile, tags)
        if d is None:
            continue
        refs = [nd.get("ref") for nd in way.iter("nd") if nd.get("ref") in nodes]
        if len(refs) < 2:
            continue
        for k, ref in enumerate(refs):
            uses[ref] = uses.get(ref, 0) + (2 if k in (0, len(refs) - 1) else 1)
        for a, b in zip(refs, refs[1:]):
            (x1, y1), (x2, y2) = nodes[a], nodes[b]
            length = geod.inv(float(x1), float(y1), float(x2), float(y2))[2]
            for u, v, ok in ((a, b, d >= 0), (b, a, d <= 0)):
                if ok and (not graph.has_edge(u, v) or graph[u][v]["w"] > length):
                    graph.add_edge(u, v, w=length)
    # Junctions at places of their own, so that a position names one node.
    at = {}
    for ref in uses:
        at.setdefault(nodes[ref], []).append(ref)
    junctions = sorted(r for r, n in uses.items() if n >= 2 and len(at[nodes[r]]) == 1)
    rng = random.Random(seed)
    for _ in range(count):
        a, b = rng.choice(junctions), rng.choice(junctions)
        try:
            length = "%.6f" % nx.dijkstra_path_length(graph, a, b, weight="w")
        except (nx.NetworkXNoPath, nx.NodeNotFound):
            length = ""
        print("%s,%s,%s,%s,%s" % (*nodes[a], *nodes[b], length))


if __name__ == "__main__":
    main()
