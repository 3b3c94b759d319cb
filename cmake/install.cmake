# SPDX-License-Identifier: GPL-3.0-or-later
# Installation layout and the Debian package.
#
#   P/lib/orvedit/   the program folder: orvedit, orvedit-cli, zsksim, libkerneldll,
#                    orvedit.eng, templates, bitmap fonts (the rules sit beside
#                    the targets that make them)
#   P/bin/           links to the three programs
#   P/share/         desktop entry, icons, file types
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

# cpack -G DEB (from the build folder) packs exactly what `cmake --install` lays out.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvedit)
set(CPACK_PACKAGE_VENDOR "Kelvra")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the content of ORV dot-matrix floor indicators")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvra ORV-Editor designs floor texts, arrows, logos and special-state messages\n"
    "for ORV elevator floor indicators, generates their flash files and sends them\n"
    "to the elevator controller. Includes the command-line tool orvedit-cli and the\n"
    "controller simulator zsksim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ORV-Editor maintainers <orvedit@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/orvedit")
# Library dependencies from the programs themselves (dpkg-shlibdeps); libkerneldll
# is the package's own library in the program folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# What the programs use at run time without linking it: font configuration,
# German Qt dialogs, image formats, the fonts of a new project and the native
# Wayland platform plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, qt6-image-formats-plugins, qt6-wayland, fonts-dejavu-core, fonts-liberation2, xdg-utils")
include(CPack)
