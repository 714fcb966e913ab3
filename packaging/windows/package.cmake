# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# The Windows package: a zip (cpack -G ZIP in the Windows build folder) holding kalovira.exe,
# which needs no DLL beside it (static runtime), the licence, a README for Windows users and
# the example file. The editor joins it once a Windows build of Qt is at hand.
install(TARGETS kalovira RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/windows/LIESMICH.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/NETZ.BIN DESTINATION Beispiel)
if(KALOVIRA_GUI)
  install(TARGETS KALOVIRAinBEB RUNTIME DESTINATION .)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kalovira)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kalovira-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
