# The street network in memory: building a city of a million segments, snapping positions to
# it and one route across it, beside the search that does not stop early.
vectrana_add_bench(bench_streets ${CMAKE_CURRENT_LIST_DIR}/bench_streets.cpp)
target_link_libraries(bench_streets PRIVATE vectrana_streets vectrana_osm)
