#!/usr/bin/python3
# Makes the GIS fixtures of the tool's tests with GDAL's own Python bindings (python3-gdal):
# layers as GIS programs write them, some without a coordinate system, some hostile.
#   cd tests/data/gis && /usr/bin/python3 make_fixtures.py
import math
import os
import sqlite3

from osgeo import gdal, ogr, osr

gdal.UseExceptions()

# A street corner: 300 east and 400 north, then 300 east again (lengths 500 and 300), and a
# crossing street through the middle vertex, so the network has 4 nodes.
CORNER = [
    [(1000, 2000), (1300, 2400), (1600, 2400)],
    [(1300, 2000), (1300, 2400), (1300, 2800)],
]


def srs(code):
    s = osr.SpatialReference()
    s.ImportFromEPSG(code)
    s.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    return s


def write(path, driver, lines, crs=None, layer="roads", options=None, fields=None,
          zs=False):
    if os.path.exists(path):
        ogr.GetDriverByName(driver).DeleteDataSource(path)
    ds = ogr.GetDriverByName(driver).CreateDataSource(path)
    kind = ogr.wkbLineString25D if zs else ogr.wkbLineString
    if driver == "GPKG":
        options = (options or []) + ["SPATIAL_INDEX=NO"]
    lyr = ds.CreateLayer(layer, crs, kind, options or [])
    for name, kind in (fields or {}).items():
        lyr.CreateField(ogr.FieldDefn(name, kind))
    for i, points in enumerate(lines):
        f = ogr.Feature(lyr.GetLayerDefn())
        g = ogr.Geometry(kind)
        for p in points:
            if zs:
                g.AddPoint(p[0], p[1], p[2])
            else:
                g.AddPoint_2D(p[0], p[1])
        f.SetGeometry(g)
        lyr.CreateFeature(f)
    ds = None


def set_srs_id(path, srs_id):
    c = sqlite3.connect(path)
    c.execute("UPDATE gpkg_geometry_columns SET srs_id = ?", (srs_id,))
    c.execute("UPDATE gpkg_contents SET srs_id = ?", (srs_id,))
    c.commit()
    c.close()


# No coordinate system: a GeoPackage's srs_id 0 (what ogr2ogr writes for a source without
# one) and -1, a Shapefile without .prj in metres and one in degrees.
write("srs0.gpkg", "GPKG", CORNER)
write("srs-1.gpkg", "GPKG", CORNER)
set_srs_id("srs-1.gpkg", -1)
write("noprj.shp", "ESRI Shapefile", CORNER)
DEGREES = [[(13.40, 52.50), (13.41, 52.50)], [(13.41, 52.50), (13.41, 52.51)]]
write("noprj-degrees.shp", "ESRI Shapefile", DEGREES)

# A square street grid 1 km on a side at 52.5 N in longitude and latitude.
dlat = 1000 / 111250.0
dlon = dlat / math.cos(math.radians(52.5))
GRID = [[(13.4, 52.5), (13.4 + dlon, 52.5)], [(13.4 + dlon, 52.5), (13.4 + dlon, 52.5 + dlat)]]
write("wgs84.gpkg", "GPKG", GRID, srs(4326))

# New York Long Island in US survey feet; and heights on a projected layer.
write("feet.gpkg", "GPKG", CORNER, srs(2263))
write("heights.gpkg", "GPKG", [[(1000, 2000, 5), (1300, 2400, 105)]], srs(32633), zs=True)

# Hostile coordinates: NaN, infinity, a latitude of 95.
write("nan.gpkg", "GPKG", [[(0, 0), (float("nan"), 1)]], srs(32633))
write("inf.gpkg", "GPKG", [[(0, 0), (float("inf"), 1)]], srs(32633))
write("lat95.gpkg", "GPKG", [[(13.4, 52.5), (13.4, 95)]], srs(4326))

# Two street ends 1 cm apart in a layer 100 km wide: one drawing unit is 1.5 m.
write("near-miss.gpkg", "GPKG",
      [[(0, 0), (50000, 0)], [(50000.01, 0), (100000, 0)], [(0, 0), (0, 50000)]], srs(32633))

# Far from the origin, without a coordinate system: the fit's origin is 1e20.
write("far.gpkg", "GPKG", [[(1e20, 0), (1e20 + 1e6, 0)]])

# A GeoPackage in WAL mode, which SQLite reads by making NAME-wal and NAME-shm beside it
# unless it is opened as immutable.
write("wal.gpkg", "GPKG", CORNER, srs(32633))

# Nothing to import: an empty line layer and a layer of points.
write("empty.gpkg", "GPKG", [], srs(32633))


def one_feature(path, driver, layer, kind, wkt, field=None, value=None, options=()):
    ds = ogr.GetDriverByName(driver).CreateDataSource(path)
    if driver == "GPKG":
        options = list(options) + ["SPATIAL_INDEX=NO"]
    lyr = ds.CreateLayer(layer, srs(32633), kind, list(options))
    if field:
        lyr.CreateField(ogr.FieldDefn(field, ogr.OFTReal if isinstance(value, float)
                                      else ogr.OFTString))
    f = ogr.Feature(lyr.GetLayerDefn())
    if field:
        f.SetField(field, value)
    f.SetGeometry(ogr.CreateGeometryFromWkt(wkt))
    lyr.CreateFeature(f)
    ds = None


one_feature("points.gpkg", "GPKG", "stops", ogr.wkbPoint, "POINT (1 2)")

# A length field of 1e308, more than a line's weight holds.
one_feature("huge-length.gpkg", "GPKG", "roads", ogr.wkbLineString, "LINESTRING (0 0,10 0)",
            "len", 1e308)

# A Shapefile whose table is GBK while its .cpg says UTF-8.
one_feature("gbk.shp", "ESRI Shapefile", "gbk", ogr.wkbLineString, "LINESTRING (0 0,10 0)",
            "name", "中山路", ["ENCODING=GBK"])
with open("gbk.cpg", "w") as cpg:
    cpg.write("UTF-8")

# A GML layer as ogr2ogr writes it (with its .xsd), and a .gfs beside it that says otherwise.
ds = ogr.GetDriverByName("GML").CreateDataSource("corner.gml")
lyr = ds.CreateLayer("roads", srs(32633), ogr.wkbLineString)
for points in CORNER:
    f = ogr.Feature(lyr.GetLayerDefn())
    g = ogr.Geometry(ogr.wkbLineString)
    for p in points:
        g.AddPoint_2D(*p)
    f.SetGeometry(g)
    lyr.CreateFeature(f)
ds = None
with open("corner.gfs", "w") as gfs:
    gfs.write("<GMLFeatureClassList><GMLFeatureClass><Name>other</Name>"
              "<ElementPath>roads</ElementPath><GeometryType>1</GeometryType>"
              "</GMLFeatureClass></GMLFeatureClassList>\n")

# GeoPackages in small pages: a few kilobytes each instead of 96.
for name in sorted(os.listdir(".")):
    if name.endswith(".gpkg"):
        c = sqlite3.connect(name)
        c.execute("PRAGMA page_size = 512")
        c.execute("VACUUM")
        c.close()
c = sqlite3.connect("wal.gpkg")
c.execute("PRAGMA journal_mode = WAL")
c.close()
