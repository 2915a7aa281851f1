# Export and import of the largest drawing in every exchange format, each beside its floor.
vectrana_add_bench(bench_exchange ${CMAKE_CURRENT_LIST_DIR}/bench_exchange.cpp)
