# Cross-building the Windows programs on Linux with mingw-w64 (the posix-thread compiler, which
# std::thread and GoogleTest need):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DBRINDLEMOOR_NATIVE_ARTWORK=build/artwork
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${mingw_prefix}-gcc-posix ${mingw_prefix}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_prefix}-g++-posix ${mingw_prefix}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_prefix}-windres)

# Look for headers and libraries in the mingw tree only, never in the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/${mingw_prefix}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The programs run on Windows with nothing but the system's own DLLs beside them. Their headers
# carry no time of linking, so that the same sources give the same programs whenever they are
# linked (the packages carry the last commit's time on their files instead).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")   # no symbols in the programs players get

# Running a cross-built test program on the build machine: under Wine, in the build tree's own
# Wine prefix (tests/CMakeLists.txt makes it before the first test program is listed, make
# test-windows afresh for each run), never the user's, with the prefix's Wine server kept
# (wine-run.sh).
find_program(BRINDLEMOOR_WINE NAMES wine)
if(BRINDLEMOOR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
      sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${BRINDLEMOOR_WINE})
endif()
