# The GIS formats through GDAL: a road layer imported, the largest drawing exported to
# GeoPackage and to GeoJSON, each beside GDAL's own tool doing the same work.
vectrana_add_bench(bench_gis ${CMAKE_CURRENT_LIST_DIR}/bench_gis.cpp)
