# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX threads variant, for
# std::thread), tests run under Wine: cmake --preset windows, or
# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake …
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KALOVIRA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KALOVIRA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALOVIRA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KALOVIRA_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KALOVIRA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The C and C++ runtimes and the thread library linked in: kalovira.exe runs alone.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# ctest and test discovery start the programs through Wine, with its Windows folder inside the
# build folder (never the user's ~/.wine) and without its debugging chatter.
find_program(KALOVIRA_WINE NAMES wine wine64 REQUIRED)
set(KALOVIRA_WINE_ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEARCH=win64 WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=")
set(CMAKE_CROSSCOMPILING_EMULATOR env ${KALOVIRA_WINE_ENVIRONMENT} ${KALOVIRA_WINE})
