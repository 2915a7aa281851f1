# Layouts of graphs without positions: the program's methods and the libraries' own calls side
# by side (time, close pairs and crossings after fitting into the blank template's window), and
# a whole process that lays out one generated graph.
# Through pkg-config: Debian's CMake files of igraph name static libraries it does not install.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_LAYOUT_LIBS IMPORTED_TARGET igraph libgvc libcgraph)
if(NOT BENCH_LAYOUT_LIBS_FOUND)
  message(STATUS "bench_layout left out: igraph (libigraph-dev) is not installed")
  return()
endif()
vectrana_add_bench(bench_layout ${CMAKE_CURRENT_LIST_DIR}/bench_layout.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/LayoutGraphs.cpp ${CMAKE_CURRENT_LIST_DIR}/LayoutGraphs.h)
target_link_libraries(bench_layout PRIVATE PkgConfig::BENCH_LAYOUT_LIBS)
add_executable(layout_process ${CMAKE_CURRENT_LIST_DIR}/layout_process.cpp
               ${CMAKE_CURRENT_LIST_DIR}/LayoutGraphs.cpp ${CMAKE_CURRENT_LIST_DIR}/LayoutGraphs.h)
target_link_libraries(layout_process PRIVATE vectrana_core)
add_dependencies(layout_process vectrana_modules)
