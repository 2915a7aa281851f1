# Boost Graph Library is only a yardstick for the search; the program does not use it.
find_package(Boost REQUIRED)
vectrana_add_bench(bench_analysis ${CMAKE_CURRENT_LIST_DIR}/bench_analysis.cpp)
target_link_libraries(bench_analysis PRIVATE Boost::boost)
