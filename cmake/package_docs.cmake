# SPDX-License-Identifier: GPL-3.0-or-later
# Manual pages and changelog of the package for the version of this build.
file(STRINGS "${VERSION_FILE}" version LIMIT_COUNT 1)
execute_process(COMMAND "${PYTHON}" "${SOURCE_DIR}/packaging/make_manpages.py" "${BIN_DIR}" "${version}" "${OUT}/man"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_manpages.py failed")
endif()
execute_process(COMMAND "${PYTHON}" "${SOURCE_DIR}/packaging/make_changelog.py" "${SOURCE_DIR}" "${version}"
                        "${MAINTAINER}" "${OUT}/changelog.gz"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_changelog.py failed")
endif()
