add_library(vectrana_bench_common STATIC LargeDrawing.cpp LargeDrawing.h BenchSupport.cpp BenchSupport.h)
target_link_libraries(vectrana_bench_common PUBLIC vectrana_core benchmark::benchmark)
target_include_directories(vectrana_bench_common PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
