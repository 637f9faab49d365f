# Cross-builds the 32-bit Windows program with Debian's clang and lld, against the headers, C
# runtime and libstdc++ of Debian's mingw-w64, in the same thread model as the gcc build.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# The installed mingw-w64 gcc's own folder for the thread model (crtbegin.o, libgcc, libstdc++'s
# headers), as that gcc reports it, so that no version is written here.
execute_process(
  COMMAND ${CORVANE_MINGW_PREFIX}-g++-${CORVANE_THREAD_MODEL} -print-libgcc-file-name
  OUTPUT_VARIABLE CORVANE_MINGW_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE CORVANE_MINGW_GCC_MISSING)
if(CORVANE_MINGW_GCC_MISSING OR NOT EXISTS "${CORVANE_MINGW_LIBGCC}")
  message(FATAL_ERROR "${CORVANE_MINGW_PREFIX}-g++-${CORVANE_THREAD_MODEL} is not installed "
                      "(scripts/install-deps windows installs it)")
endif()
get_filename_component(CORVANE_MINGW_GCC "${CORVANE_MINGW_LIBGCC}" DIRECTORY)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET i686-w64-windows-gnu)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-windows-gnu)
set(CMAKE_RC_COMPILER ${CORVANE_MINGW_PREFIX}-windres)
set(CMAKE_AR ${CORVANE_MINGW_PREFIX}-ar)
set(CMAKE_RANLIB ${CORVANE_MINGW_PREFIX}-ranlib)

# Without the sysroot the host's own headers would leak in. Clang finds no libstdc++ of the gcc
# cross compilers, which live by thread model beside the sysroot, so the chosen model's is named.
set(CMAKE_SYSROOT /usr/${CORVANE_MINGW_PREFIX})
set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${CORVANE_MINGW_GCC}/include/c++ -isystem ${CORVANE_MINGW_GCC}/include/c++/${CORVANE_MINGW_PREFIX} -isystem ${CORVANE_MINGW_GCC}/include/c++/backward")
# -B: gcc's crtbegin.o, which registers the DWARF unwind tables with libgcc's unwinder. Clang
# otherwise links the mingw-w64 runtime's own, which does not, and then every C++ exception ends
# the program.
set(CORVANE_CLANG_LINK "-fuse-ld=lld -B${CORVANE_MINGW_GCC} -L${CORVANE_MINGW_GCC}")
if(CORVANE_THREAD_MODEL STREQUAL "posix")
  # The posix model's libgcc_eh calls pthread_once; gcc's driver adds winpthreads, clang's does
  # not. lld finds archive members whatever the order.
  string(APPEND CORVANE_CLANG_LINK " -lwinpthread")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${CORVANE_CLANG_LINK}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CORVANE_CLANG_LINK}")
