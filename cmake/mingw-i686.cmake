# Cross-builds the 32-bit Windows program with Debian's mingw-w64 (i686), in the thread model that
# mingw-common.cmake chooses.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

set(CMAKE_C_COMPILER ${CORVANE_MINGW_PREFIX}-gcc-${CORVANE_THREAD_MODEL})
set(CMAKE_CXX_COMPILER ${CORVANE_MINGW_PREFIX}-g++-${CORVANE_THREAD_MODEL})
set(CMAKE_RC_COMPILER ${CORVANE_MINGW_PREFIX}-windres)
