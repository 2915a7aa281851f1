# A full redraw of the largest drawing beside the bare QPainter floor. Needs the offscreen platform.
vectrana_add_bench(bench_render ${CMAKE_CURRENT_LIST_DIR}/bench_render.cpp)
