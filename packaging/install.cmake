# The installed program is one self-contained folder (executables, templates, examples) under
# lib/vectrana, with launchers on the PATH and the desktop entry, icon and MIME type in the XDG places.
include(GNUInstallDirs)
set(VECTRANA_LIBDIR "lib/vectrana")

install(TARGETS vectrana vectrana-tool RUNTIME DESTINATION ${VECTRANA_LIBDIR})
# The modules sit beside the executables, where the loader looks for them.
get_property(VECTRANA_MODULE_TARGETS GLOBAL PROPERTY VECTRANA_MODULE_TARGETS)
install(TARGETS ${VECTRANA_MODULE_TARGETS} LIBRARY DESTINATION ${VECTRANA_LIBDIR})
install(FILES ${VECTRANA_TEMPLATES} DESTINATION ${VECTRANA_LIBDIR})
install(FILES ${VECTRANA_EXAMPLES} DESTINATION ${VECTRANA_LIBDIR}/examples)

foreach(PROGRAM vectrana vectrana-tool)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/vectrana-launcher.in
                 ${CMAKE_BINARY_DIR}/launchers/${PROGRAM} @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/launchers/${PROGRAM} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/vectrana.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vectrana.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vectrana-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME vectrana.xml)

# The manual pages and the changelog go out compressed, as Debian keeps them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed_docs)
foreach(doc vectrana.1 vectrana-tool.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/packaging/${doc} > ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${doc} VERBATIM)
  list(APPEND compressed_docs ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
endforeach()
add_custom_target(vectrana_docs ALL DEPENDS ${compressed_docs})
install(FILES ${CMAKE_BINARY_DIR}/packaging/vectrana.1.gz ${CMAKE_BINARY_DIR}/packaging/vectrana-tool.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vectrana)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vectrana-tool.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vectrana-tool)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vectrana)

# The file type and the desktop entry take effect once the system's databases know them. A
# package leaves that to the system (dpkg triggers refresh both); an install straight into a
# prefix refreshes them itself, or says how.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "" AND NOT CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
    set(share "${CMAKE_INSTALL_PREFIX}/share")
    foreach(step "update-mime-database;mime" "update-desktop-database;applications")
      list(GET step 0 program)
      list(GET step 1 folder)
      find_program(refresh_${program} ${program})
      if(refresh_${program})
        execute_process(COMMAND ${refresh_${program}} "${share}/${folder}" RESULT_VARIABLE failed
                        OUTPUT_QUIET ERROR_QUIET)
      else()
        set(failed "not installed")
      endif()
      if(failed)
        message(STATUS "Run \"${program} ${share}/${folder}\" so that drawings open in "
                       "Vectrana on a double click (${program}: ${failed}).")
      else()
        message(STATUS "Refreshed: ${share}/${folder}")
      endif()
    endforeach()
    if(NOT share MATCHES "^(/usr|/usr/local|$ENV{HOME}/.local)/share$")
      message(STATUS "The desktop finds the entry and the file type only where XDG_DATA_DIRS "
                     "(or XDG_DATA_HOME) names ${share}.")
    endif()
  endif()
]])

# Debian package: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME "vectrana")
set(CPACK_PACKAGE_VENDOR "Vectrana")
set(CPACK_PACKAGE_CONTACT "Vectrana developers <vectrana@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Draw networks of nodes and lines and find shortest routes")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program for drawing networks of nodes and directed straight
lines: place and label them, zoom and pan, check the graph, write its
distance matrix and find shortest routes, which are drawn in green.
The command-line tool vectrana-tool runs the same checks and searches,
draws pictures (PNG, SVG, PDF), converts drawings to and from GraphML,
CSV, GeoJSON and the GIS formats, and computes routes and distances in
batches on every core.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), qt6-qpa-plugins, fonts-arphic-uming, fonts-liberation2, libc6, libstdc++6, libexpat1, libgvc6, libcgraph6, libigraph3, libgdal32, libqpdf29")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
