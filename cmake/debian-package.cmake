# The Debian package, made by cpack from the install rules, so that the package holds exactly what
# "cmake --install" installs. Its version and maintainer come from resources/debian/changelog.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "The Debian package installs into /usr: configure with -DCMAKE_INSTALL_PREFIX=/usr")
endif()

set(debian_changelog ${CMAKE_SOURCE_DIR}/resources/debian/changelog)
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)
foreach(field Version Maintainer)
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${debian_changelog} -S ${field}
                  OUTPUT_VARIABLE changelog_${field} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_changelog})
# A package of another version than the programs report would mislead whoever reads either.
if(NOT changelog_Version MATCHES "^${PROJECT_VERSION}-([0-9A-Za-z.+~]+)$")
  message(FATAL_ERROR "resources/debian/changelog's latest entry is ${changelog_Version}, "
                      "not a package of version ${PROJECT_VERSION} (${PROJECT_VERSION}-1, for example)")
endif()
set(debian_revision ${CMAKE_MATCH_1})

# Files only the package holds: its copyright in Debian's format and its changelog.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${debian_changelog} ${CMAKE_BINARY_DIR}/debian/changelog.Debian
  COMMAND ${GZIP} -9 -n -f ${CMAKE_BINARY_DIR}/debian/changelog.Debian
  DEPENDS ${debian_changelog}
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
install(FILES resources/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION share/doc/morvide)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvide)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${changelog_Maintainer})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn raster images into vector drawings with Potrace")
# Installed with DESTDIR and the real prefix, as a distribution's build does: the install then leaves the
# desktop's MIME cache to dpkg's triggers, and the engine's link is made relative to /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian's own packages are (dh_strip): the compilers' notes go too.
find_program(STRIP_PROGRAM strip REQUIRED)
install(CODE "set(strip_program [[${STRIP_PROGRAM}]])")
install(CODE [[
  foreach(program morvide morvide-trace modules/morvide-filters.so modules/morvide-pictures.so)
    execute_process(COMMAND ${strip_program} --remove-section=.comment --remove-section=.note --strip-unneeded
                            "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/morvide/${program}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
]])
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${debian_revision})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps. The engine is a program they run, and librsvg (with
# the cairo it brings) is loaded at run time, for previews and for PDF and PostScript: dpkg-shlibdeps sees neither.
# librsvg 2.52 is the first with rsvg_handle_get_intrinsic_size_in_pixels.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "potrace, librsvg2-2 (>= 2.52), libcairo2")
# Qt reads TIFF, WebP and other pictures through these plugins.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-image-formats-plugins)
# cpack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[Morvide traces PNG, JPEG, GIF, BMP and other raster pictures into vector
drawings with the Potrace engine, and shows the result beside the source in
two zoomable panes. Settings steer the trace: noise, corners, smoothing, the
ink's threshold, and up to 16 colours traced as layers. Drawings are saved as
SVG, compressed SVG, PDF, EPS, PostScript, DXF, GeoJSON, GIMP path, XFIG or
PGM.

The command morvide-trace does the same conversion for scripts and batches,
without a window, in parallel, with a JSON report and shares for spreading a
batch over machines.]])
include(CPack)
