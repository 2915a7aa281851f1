# Each folder of src/ is one static library. Its headers are reachable as "room/File.h" only by
# the libraries that link it: the library's include folder holds nothing but a link named after
# the room, so an include that points up the layers (a core file reaching a desktop header)
# fails to compile instead of quietly working.
function(vectrana_add_layer target)
  cmake_parse_arguments(LAYER "" "" "SOURCES;LINKS" ${ARGN})
  get_filename_component(room ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(include_dir ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${include_dir})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_dir}/${room} SYMBOLIC)
  add_library(${target} STATIC ${LAYER_SOURCES})
  target_include_directories(${target} PUBLIC ${include_dir})
  target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
endfunction()
