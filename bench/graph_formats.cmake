# Import of the largest drawing from GEXF, node-link JSON, DOT, GML and Pajek, each beside the
# parse of the same bytes by the library of its field (cgraph and igraph linked here for that).
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_GRAPH_LIBS REQUIRED IMPORTED_TARGET libcgraph igraph)
vectrana_add_bench(bench_graph_formats ${CMAKE_CURRENT_LIST_DIR}/bench_graph_formats.cpp)
target_link_libraries(bench_graph_formats PRIVATE PkgConfig::BENCH_GRAPH_LIBS)
