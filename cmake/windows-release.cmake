# What makes a Windows binary of ours fit to ship, for every compiler that builds one (the release
# itself is made by scripts/release). Included once from the top-level CMakeLists.txt on Windows
# hosts only.

# Windows 7 is the oldest Windows with destination lists: declaring it keeps anything newer out of
# the headers, so that nothing is used by mistake that 7 lacks. Lean headers and no min/max macros
# for every source that includes <windows.h>.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX WIN32_LEAN_AND_MEAN)

enable_language(RC)
# The version resource (platform/version_info.rh) of every resource script, from project(VERSION).
add_compile_definitions(
  $<$<COMPILE_LANGUAGE:RC>:CORVANE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}>
  $<$<COMPILE_LANGUAGE:RC>:CORVANE_VERSION_MINOR=${PROJECT_VERSION_MINOR}>
  $<$<COMPILE_LANGUAGE:RC>:CORVANE_VERSION_PATCH=${PROJECT_VERSION_PATCH}>
)

if(MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # What of Microsoft's dialect clang can see from here, as a partial check of the Visual Studio
  # route, which no machine of ours builds.
  add_compile_options(-Wmicrosoft -Wlanguage-extension-token)
endif()

if(MINGW)
  # Stack protector, fortified C calls and no build folder in any object of ours: the static
  # libraries that the binaries link are most of their code, not only the binaries' own sources.
  add_compile_options(
    -fstack-protector-strong
    -D_FORTIFY_SOURCE=2
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=
  )
endif()

if(MSVC)
  add_compile_options(/GS)
  # The C and C++ runtimes linked in, as the mingw builds do it, so only system DLLs are needed.
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
endif()

# corvane_harden(TARGET [NARROW_MAIN]): the link flags every exe and DLL of ours gets: the runtime
# linked in, the wide entry point (not with NARROW_MAIN, for a program whose entry is main), the
# stack protector's guard of our own (platform/stack_guard-win32.cc) ahead of its runtime, Windows
# 7 as the oldest Windows that loads it, terminal-server awareness, and no time stamp, so that
# with the compile flags above two builds of the same sources give the same bytes. Writes a link
# map beside the binary, where the stack protector and the checked calls can still be seen after
# stripping.
function(corvane_harden target)
  cmake_parse_arguments(PARSE_ARGV 1 harden "NARROW_MAIN" "" "")
  get_target_property(type ${target} TYPE)
  if(MINGW)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/stack_guard-win32.cc)
    target_link_options(${target} PRIVATE
      -static
      -fstack-protector-strong
      LINKER:--no-insert-timestamp
      LINKER:--major-subsystem-version,6,--minor-subsystem-version,1
      LINKER:--major-os-version,6,--minor-os-version,1
      LINKER:-Map=$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.map
    )
    # The image version in the PE header. CMake writes GNU ld's options for it itself, as 0.0
    # unless the target has a VERSION, which on a Linux host would also give the exe a versioned
    # name behind a link; so the project's version goes among the libraries, which come after
    # CMake's and win. lld's mingw driver ignores those options without a word, and takes
    # link.exe's.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_link_options(${target} PRIVATE
        "LINKER:--Xlink=-version:${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
    else()
      target_link_libraries(${target} PRIVATE
        "-Wl,--major-image-version,${PROJECT_VERSION_MAJOR},--minor-image-version,${PROJECT_VERSION_MINOR}")
    endif()
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE LINKER:--tsaware)
      if(NOT harden_NARROW_MAIN)
        target_link_options(${target} PRIVATE -municode)
      endif()
    elseif(type STREQUAL "SHARED_LIBRARY")
      # The .def names the exports undecorated, as link.exe wants them; the linker finds the
      # stdcall functions behind them (lld quietly, GNU ld only with this said).
      target_link_options(${target} PRIVATE LINKER:--enable-stdcall-fixup)
    endif()
  elseif(MSVC)
    # The manifest is the resource script's; link.exe's own would be a second one.
    target_link_options(${target} PRIVATE /MANIFEST:NO /DYNAMICBASE /NXCOMPAT /Brepro
      /SUBSYSTEM:CONSOLE,6.01)
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE /TSAWARE)
    endif()
  endif()
  corvane_resource_dependencies(${target})
endfunction()

# windres writes no dependency file, so the files that a resource script names (the version
# resource it includes, a manifest) are declared here; without them an edit of either would
# rebuild nothing, and an incremental build would ship the old resources.
function(corvane_resource_dependencies target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(script IN LISTS sources)
    if(NOT script MATCHES "\\.rc$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${script}")
      set(script "${folder}/${script}")
    endif()
    get_filename_component(script_folder "${script}" DIRECTORY)
    file(STRINGS "${script}" lines REGEX "\"[^\"]+\\.(rh|manifest)\"")
    set(named)
    foreach(line IN LISTS lines)
      string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
      # Relative to the script's folder, as windres looks first, else to the include folder.
      if(EXISTS "${script_folder}/${CMAKE_MATCH_1}")
        list(APPEND named "${script_folder}/${CMAKE_MATCH_1}")
      else()
        list(APPEND named "${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1}")
      endif()
    endforeach()
    set_property(SOURCE "${script}" TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
                 ${named})
  endforeach()
endfunction()

# corvane_shipped(TARGET [RUNTIME FILE]): what a program of the release gets beyond
# corvane_harden: the C++ runtime's error ends of our own (platform/lean_runtime.cc, or the
# program's own FILE), which leave the demangler and the string-based exception classes out of the
# link.
function(corvane_shipped target)
  cmake_parse_arguments(PARSE_ARGV 1 shipped "" "RUNTIME" "")
  if(NOT shipped_RUNTIME)
    set(shipped_RUNTIME ${PROJECT_SOURCE_DIR}/platform/lean_runtime.cc)
  endif()
  if(MINGW)
    target_sources(${target} PRIVATE ${shipped_RUNTIME})
  endif()
endfunction()
