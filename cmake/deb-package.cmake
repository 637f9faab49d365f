# The Debian package of the Linux corvane-check, made by CPack's DEB generator from a release build
# (the preset linux-release, whose target `deb` makes it; scripts/release builds that). Included
# once from the top-level CMakeLists.txt on hosts other than Windows, after the checker's folder.
#
# The package's bytes depend on the sources alone: its times are SOURCE_DATE_EPOCH's, which
# scripts/release sets from the last commit when it is not given, and every file and folder gets
# the same mode whatever the umask. It holds the program, hardened (cmake/linux-release.cmake) and
# stripped, its man page when the checker has one, the usage example that the man page checks, the
# copyright (LICENSE), a Debian change log, the one lintian override that the program needs and,
# when CORVANE_PAGE names it, the checker's page (corvane-check.html, made in the preset wasm;
# scripts/release passes it).

# Folders that the install makes, under any umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(corvane_package corvane-check)
set(corvane_doc share/doc/${corvane_package})
set(corvane_package_files ${CMAKE_CURRENT_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${corvane_package_files})

install(TARGETS corvane_check RUNTIME DESTINATION bin)
# The compilers' names in .comment, which the program does not need (lintian); CPack strips the
# symbols afterwards.
install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/$<TARGET_FILE_NAME:corvane_check>\"
  COMMAND_ERROR_IS_FATAL ANY)")

# Debian's own form of a copyright file, from the licence, and a change log in Debian's format,
# compressed without a name or time inside (gzip -n), as lintian asks.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE corvane_licence)
file(WRITE ${corvane_package_files}/copyright
     "corvane-check is part of Corvane, by The Corvane authors.\n\n"
     "It is under the MIT licence (Expat):\n\n${corvane_licence}")
# SOURCE_DATE_EPOCH's time, when it is set.
string(TIMESTAMP corvane_package_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(corvane_maintainer "The Corvane authors <corvane@example.org>")
file(WRITE ${corvane_package_files}/changelog
     "${corvane_package} (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}; CHANGELOG.md in the sources tells what changed.\n\n"
     " -- ${corvane_maintainer}  ${corvane_package_date}\n")
set(corvane_gzipped ${corvane_package_files}/changelog)
file(GLOB corvane_man_pages ${PROJECT_SOURCE_DIR}/checker/*.1 ${PROJECT_SOURCE_DIR}/docs/*.1)
foreach(page IN LISTS corvane_man_pages)
  file(COPY ${page} DESTINATION ${corvane_package_files})
  get_filename_component(name ${page} NAME)
  list(APPEND corvane_gzipped ${corvane_package_files}/${name})
  install(FILES ${corvane_package_files}/${name}.gz DESTINATION share/man/man1)
endforeach()
foreach(file IN LISTS corvane_gzipped)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE gzip_failed)
  if(gzip_failed)
    message(FATAL_ERROR "gzip -9n ${file} failed")
  endif()
endforeach()
install(FILES ${corvane_package_files}/copyright ${corvane_package_files}/changelog.gz
        DESTINATION ${corvane_doc})
set(CORVANE_PAGE "" CACHE FILEPATH "corvane-check.html, to install among the package's docs")
if(CORVANE_PAGE)
  install(FILES ${CORVANE_PAGE} DESTINATION ${corvane_doc})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/examples/readme.txt DESTINATION ${corvane_doc}/examples)
# lintian counts a binary as fortified only when it imports a checked variant of a function on its
# list. The program is built fortified and imports __wmemcpy_chk, but that function is not on the
# list, and its read, fread and poll calls are either proven safe at compile time (poll, on one
# object on the stack) or write into a buffer whose size the callee cannot know (read and fread,
# behind the ByteInput interface), so none of them has a checked call to import.
file(WRITE ${corvane_package_files}/lintian-overrides
     "# Built with _FORTIFY_SOURCE; no call on lintian's list has a checked form to use.\n"
     "${corvane_package}: hardening-no-fortify-functions [usr/bin/corvane-check]\n")
install(FILES ${corvane_package_files}/lintian-overrides DESTINATION share/lintian/overrides
        RENAME ${corvane_package})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${corvane_package})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Corvane authors")
set(CPACK_PACKAGE_CONTACT ${corvane_maintainer})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "checks a jump-list file for corvane before it ships")
set(CPACK_PACKAGE_DESCRIPTION
    "corvane-check reads a list in the command language of corvane, a Windows\n"
    "tool that sets an application's jump list, exactly as the tool reads it,\n"
    "and reports what the Windows Shell will make of it: every problem with its\n"
    "line, and the list as it will be committed. It runs on Linux, as in a build\n"
    "or CI, and needs no Windows.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The folders that CPack makes itself, above the installed files, under any umask as well.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_SET_DESTDIR OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

# CPack gives the package's own members and its control files the modes that the umask leaves,
# so it runs under a fixed one.
add_custom_target(deb
  COMMAND sh -c "umask 022 && exec \"$0\" -G DEB --config \"$1\" >/dev/null"
          ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  DEPENDS corvane_check
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  VERBATIM
)
