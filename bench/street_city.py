#!/usr/bin/python3
"""A synthetic city as OpenStreetMap XML on standard output, for the street benchmarks:

    street_city.py SIDE | osmium cat -F osm - -o city.osm.pbf

SIDE x SIDE junctions about 80 m apart, joined by streets along the rows and the columns, each
block side bent by one vertex of its own, so 4 x SIDE x (SIDE - 1) segments; every fifth row is
one way, every seventh column a primary road, and a few railways and footways cross the city.
"""
import random
import sys


def main():
    side = int(sys.argv[1])
    rng = random.Random(side)
    out = sys.stdout
    write = out.write
    write("<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\" generator=\"city\">\n")
    lat0, lon0, step = 48.0, 11.0, 0.0007
    junction = lambda r, c: r * side + c + 1
    mid_base = side * side + 1
    # Junctions, then one bend vertex per block side: row sides, then column sides.
    for r in range(side):
        lat = lat0 + r * step
        write("".join('<node id="%d" lat="%.7f" lon="%.7f"/>\n'
                      % (junction(r, c), lat, lon0 + c * step * 1.5) for c in range(side)))
    mid = mid_base
    for r in range(side):
        for c in range(side - 1):
            write('<node id="%d" lat="%.7f" lon="%.7f"/>\n'
                  % (mid, lat0 + r * step + rng.uniform(-1, 1) * step * 0.1,
                     lon0 + (c + 0.5) * step * 1.5))
            mid += 1
    for c in range(side):
        for r in range(side - 1):
            write('<node id="%d" lat="%.7f" lon="%.7f"/>\n'
                  % (mid, lat0 + (r + 0.5) * step,
                     lon0 + c * step * 1.5 + rng.uniform(-1, 1) * step * 0.1))
            mid += 1
    way = 1
    mid = mid_base
    for r in range(side):
        refs = []
        for c in range(side - 1):
            refs += [junction(r, c), mid]
            mid += 1
        refs.append(junction(r, side - 1))
        tags = '<tag k="highway" v="residential"/><tag k="name" v="Row %d"/>' % r
        if r % 5 == 0:
            tags += '<tag k="oneway" v="yes"/>'
        write('<way id="%d">%s%s</way>\n'
              % (way, "".join('<nd ref="%d"/>' % n for n in refs), tags))
        way += 1
    for c in range(side):
        refs = []
        for r in range(side - 1):
            refs += [junction(r, c), mid]
            mid += 1
        refs.append(junction(side - 1, c))
        kind = "primary" if c % 7 == 0 else "residential"
        tags = '<tag k="highway" v="%s"/><tag k="name" v="Column %d"/>' % (kind, c)
        write('<way id="%d">%s%s</way>\n'
              % (way, "".join('<nd ref="%d"/>' % n for n in refs), tags))
        way += 1
    for k in range(0, side, max(1, side // 10)):
        refs = [junction(r, k) for r in range(side)]
        kind = '<tag k="railway" v="rail"/>' if k % 2 == 0 else '<tag k="highway" v="footway"/>'
        write('<way id="%d">%s%s</way>\n'
              % (way, "".join('<nd ref="%d"/>' % n for n in refs), kind))
        way += 1
    write("</osm>\n")


if __name__ == "__main__":
    main()
