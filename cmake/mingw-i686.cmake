# Cross-builds the 32-bit Windows program with Debian's mingw-w64 (i686). The win32 thread model:
# the tool has one thread, and the posix model would link winpthreads in for nothing.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

set(CMAKE_C_COMPILER ${CORVANE_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${CORVANE_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${CORVANE_MINGW_PREFIX}-windres)
