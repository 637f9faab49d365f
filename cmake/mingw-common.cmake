# What both Windows toolchain files share: the target, where mingw-w64's headers and libraries
# are, and the flags of the release build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CORVANE_MINGW_PREFIX i686-w64-mingw32)

# The thread model of mingw-w64's libstdc++. The tool and the stand-in use win32: they have one
# thread, and the posix model would link winpthreads in for nothing. GoogleTest needs std::mutex,
# which GCC 12's win32 model lacks, so the unit-test program alone is built in the posix model,
# in a build of its own (tests/CMakeLists.txt).
set(CORVANE_THREAD_MODEL win32 CACHE STRING "Thread model of mingw-w64's libstdc++: win32 or posix")
set_property(CACHE CORVANE_THREAD_MODEL PROPERTY STRINGS win32 posix)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CORVANE_THREAD_MODEL)

set(CMAKE_FIND_ROOT_PATH /usr/${CORVANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A small program: unused functions dropped, symbols and the runtime libraries' debug information
# stripped.
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Os -DNDEBUG -ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s -Wl,--gc-sections")
set(CMAKE_SHARED_LINKER_FLAGS_MINSIZEREL_INIT "-s -Wl,--gc-sections")
