# Boost Graph Library is only a yardstick for the searches; the program does not use it.
find_package(Boost REQUIRED)
vectrana_add_bench(bench_batch ${CMAKE_CURRENT_LIST_DIR}/bench_batch.cpp)
target_link_libraries(bench_batch PRIVATE Boost::boost)
