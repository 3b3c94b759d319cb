# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack when it runs: the package takes the version of the build it packs
# (written by cmake/version.cmake at every build). The file's name travels as
# CPACK_ORV_VERSION_FILE: cpack keeps only the CPACK_ variables of the configuration.
if(DEFINED CPACK_ORV_VERSION_FILE AND EXISTS "${CPACK_ORV_VERSION_FILE}")
  file(STRINGS "${CPACK_ORV_VERSION_FILE}" orv_version LIMIT_COUNT 1)
  if(orv_version MATCHES "^[0-9][0-9A-Za-z.+~]*$")
    set(CPACK_PACKAGE_VERSION "${orv_version}")
    set(CPACK_DEBIAN_PACKAGE_VERSION "${orv_version}")
  endif()
endif()
