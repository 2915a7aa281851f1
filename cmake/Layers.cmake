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

# A module (src/modules/NAME): the shared object vectrana-NAME.so that a command loads when it
# uses it (core/loader), in lib/vectrana of the build tree and beside the executables of an
# install. What it takes of the core it links statically and keeps to itself: only its entry
# point is exported, so its copies never meet the program's.
function(vectrana_add_module name)
  cmake_parse_arguments(MODULE "" "" "SOURCES;LINKS" ${ARGN})
  set(target vectrana_module_${name})
  add_library(${target} MODULE ${MODULE_SOURCES})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME vectrana-${name} PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/vectrana
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE ${MODULE_LINKS})
  target_compile_definitions(${target} PRIVATE VECTRANA_BUILD_KEY="${VECTRANA_BUILD_KEY}")
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,-Bsymbolic
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/module.map)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/module.map)
  # Every symbol resolved at link time, where the sanitizers' runtimes do not come from the
  # executable.
  if(NOT VECTRANA_SANITIZE AND NOT VECTRANA_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  add_dependencies(vectrana_modules ${target})
  set_property(GLOBAL APPEND PROPERTY VECTRANA_MODULE_TARGETS ${target})
endfunction()
