# Boost Graph Library is only a yardstick for the search; the program does not use it.
find_package(Boost REQUIRED)
vectrana_add_bench(bench_analysis ${CMAKE_CURRENT_LIST_DIR}/bench_analysis.cpp)
target_link_libraries(bench_analysis PRIVATE Boost::boost)
# A whole process as `path` runs, searched by the Boost Graph Library: the peer of
# bench/tool_process.sh. It loads the Qt libraries the tool loads, as the floor there does, so
# that the two differ in their work alone.
add_executable(path_peer ${CMAKE_CURRENT_LIST_DIR}/path_peer.cpp)
target_link_libraries(path_peer PRIVATE vectrana_core Boost::boost -Wl,--no-as-needed Qt6::Core Qt6::Gui)
# The same whole process as a Boost Graph Library user would write it, with nothing of ours:
# plain C++ reading, no Qt.
add_executable(path_peer_plain ${CMAKE_CURRENT_LIST_DIR}/path_peer_plain.cpp)
target_link_libraries(path_peer_plain PRIVATE Boost::boost)
