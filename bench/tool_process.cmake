# Whole processes of vectrana-tool beside the floor of a process that links the same Qt
# libraries, reads the same file and splits its lines; and the generator of the largest drawing.
add_executable(make_large_drawing ${CMAKE_CURRENT_LIST_DIR}/make_large_drawing.cpp)
target_link_libraries(make_large_drawing PRIVATE vectrana_bench_common vectrana_core)
add_executable(tool_floor ${CMAKE_CURRENT_LIST_DIR}/tool_floor.cpp)
# Loaded like the tool loads them, even where the floor calls nothing of them.
target_link_libraries(tool_floor PRIVATE -Wl,--no-as-needed Qt6::Core Qt6::Gui)
