# One click's work on the largest drawing. The tools live in the UI library (no widget is made).
vectrana_add_bench(bench_edit ${CMAKE_CURRENT_LIST_DIR}/bench_edit.cpp)
target_link_libraries(bench_edit PRIVATE vectrana_desktop)
