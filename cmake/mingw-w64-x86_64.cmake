# Cross-builds the Windows program with Debian's mingw-w64 (the -posix compilers, which have
# std::thread and std::mutex). BRENVIK_WINDOWS_PREFIX holds the cross-built wxWidgets, expat and
# libpng that scripts/windows/build-deps makes (the "windows" preset takes it from the
# environment variable BRENVIK_WINDOWS_CACHE); tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRENVIK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRENVIK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRENVIK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${BRENVIK_MINGW}-windres)

set(BRENVIK_WINDOWS_PREFIX "" CACHE PATH
    "Cross-built dependencies (wxWidgets for MSW and its libraries)")
# The compiler checks read this file again in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRENVIK_WINDOWS_PREFIX)
if(NOT EXISTS "${BRENVIK_WINDOWS_PREFIX}/bin/wx-config")
  message(FATAL_ERROR "No wxWidgets for MSW in BRENVIK_WINDOWS_PREFIX \"${BRENVIK_WINDOWS_PREFIX}\": "
          "set BRENVIK_WINDOWS_CACHE for the \"windows\" preset, or run scripts/windows-build.")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${BRENVIK_MINGW} ${BRENVIK_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(wxWidgets_CONFIG_EXECUTABLE ${BRENVIK_WINDOWS_PREFIX}/bin/wx-config CACHE FILEPATH "")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
