# SPDX-License-Identifier: GPL-3.0-or-later
# Installation layout and the Debian package.
#
#   P/lib/orvedit/   the program folder: orvedit, orvedit-cli, zsksim, private/libkerneldll,
#                    orvedit.eng, templates, bitmap fonts (the rules sit beside
#                    the targets that make them)
#   P/bin/           links to the three programs
#   P/share/         desktop entry, icons, file types, AppStream metainfo, manual
#                    pages, bash completion, copyright and changelog
#   /etc/orvedit/templates/   (P/etc/... for another prefix than /usr) the flash
#                    templates every user gets, kept over updates
#
# The programs take their program folder from their own executable, the links
# resolved, so a link in P/bin runs them from P/lib/orvedit.

# Relative links, made in the build tree and installed as links (this works with
# DESTDIR and with the package staging folder alike).
set(orv_link_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${orv_link_dir})
set(orv_links)
foreach(program orvedit orvedit-cli zsksim)
  file(CREATE_LINK ../${ORV_INSTALL_DIR}/${program} ${orv_link_dir}/${program} SYMBOLIC)
  list(APPEND orv_links ${orv_link_dir}/${program})
endforeach()
install(PROGRAMS ${orv_links} DESTINATION bin)

# The manual pages (from the programs' --help) and the changelog (from git), made
# at every build; the scripts rewrite their files only when the text changes.
set(ORV_MAINTAINER "ORV-Editor maintainers <orvedit@kelvra.io>" CACHE STRING "Maintainer of the package")
set(orv_doc_dir ${CMAKE_BINARY_DIR}/generated/doc)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(orv_package_docs ALL
                  COMMAND ${CMAKE_COMMAND} -E make_directory ${orv_doc_dir}
                  COMMAND ${CMAKE_COMMAND} -DVERSION_FILE=${ORV_VERSION_FILE} -DBIN_DIR=${ORV_BIN_DIR}
                          -DOUT=${orv_doc_dir} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} "-DMAINTAINER=${ORV_MAINTAINER}"
                          -DPYTHON=${Python3_EXECUTABLE} -P ${CMAKE_SOURCE_DIR}/cmake/package_docs.cmake
                  BYPRODUCTS ${orv_doc_dir}/changelog.gz
                  COMMENT "Manual pages and changelog" VERBATIM)
add_dependencies(orv_package_docs orvedit orvedit-cli zsksim orv_version_stamp)
install(DIRECTORY ${orv_doc_dir}/man DESTINATION share)
install(FILES ${orv_doc_dir}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/orvedit)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME orvedit)
install(FILES ${CMAKE_SOURCE_DIR}/resources/completion/orvedit-cli ${CMAKE_SOURCE_DIR}/resources/completion/zsksim
        DESTINATION share/bash-completion/completions)

# The folder of the templates for every user: /etc/orvedit/templates for the prefix
# /usr (also the package's staging prefix ".../usr"), P/etc/orvedit/templates for
# any other prefix. Its README is the package's configuration file; templates put
# there belong to the administrator.
install(CODE "set(ORV_TEMPLATES_README \"${CMAKE_SOURCE_DIR}/packaging/templates-README\")")
install(CODE [[
  # (file(INSTALL) puts DESTDIR in front of the absolute path itself.)
  if(CMAKE_INSTALL_PREFIX MATCHES "^(.*)/usr/?$")
    set(orv_etc "${CMAKE_MATCH_1}/etc/orvedit/templates")
  else()
    set(orv_etc "${CMAKE_INSTALL_PREFIX}/etc/orvedit/templates")
  endif()
  file(INSTALL "${ORV_TEMPLATES_README}" DESTINATION "${orv_etc}" RENAME README)
]])

# cpack -G DEB (from the build folder) packs exactly what `cmake --install` lays out;
# its version is the build's (cmake/cpack_version.cmake reads it when cpack runs).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvedit)
set(CPACK_PACKAGE_VENDOR "Kelvra")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_version.cmake)
set(CPACK_ORV_VERSION_FILE ${ORV_VERSION_FILE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the content of ORV dot-matrix floor indicators")
# One text (a CMake list would put ";" between its lines).
# CPack puts the summary in front as the first line.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Kelvra ORV-Editor designs floor texts, arrows, logos and special-state messages\n"
       "for ORV elevator floor indicators, generates their flash files and sends them\n"
       "to the elevator controller. Includes the command-line tool orvedit-cli and the\n"
       "controller simulator zsksim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kelvra.io/orvedit")
# Library dependencies from the programs themselves (dpkg-shlibdeps); libkerneldll
# is the package's own library in the program folder, found through the programs'
# RUNPATH, so the package needs no ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/conffiles)
# What the programs use at run time without linking it: font configuration,
# the SVG icon engine of the tool-bar icons, German Qt dialogs, image formats,
# the fonts of a new project and the native Wayland platform plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, qt6-image-formats-plugins, qt6-wayland, fonts-dejavu-core, fonts-liberation2, xdg-utils")
include(CPack)
