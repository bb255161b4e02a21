# Compiler settings shared by every folder, and the helper that makes a folder's library.

find_program(KW_CCACHE ccache)
if(KW_CCACHE)
  # ccache caches a unit compiled with a precompiled header only when told
  # that the header's macros and time stamps may be taken as they are.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros "${KW_CCACHE}")
endif()

# lld links the large sanitized test binaries several times faster than the
# default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" KW_HAVE_LLD)
if(KW_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra)
if(KW_WERROR)
  add_compile_options(-Werror)
endif()

if(KW_SANITIZE)
  # Any report ends the process, so a test that triggers one fails.
  set(KW_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${KW_SANITIZER_FLAGS})
  add_link_options(${KW_SANITIZER_FLAGS})
endif()

if(KW_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz tree needs clang (cmake --preset fuzz)")
  endif()
  # The check tree only shows that the targets compile and link with clang:
  # it runs none of them, so it skips the instrumentation.
  if(KW_FUZZ_INSTRUMENT)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  endif()
endif()

# Precompiled headers: the standard headers nearly every unit includes, and
# for the folders over Qt also the Qt headers their windows and controls
# pull in. Parsing them is most of a small unit's compile time. Each kind is
# compiled once per tree, by a host target, and every target of that kind
# reuses it: the compiler takes a precompiled header only where the options
# and macros it was made with match, so targets are of one kind by what
# changes those (Qt, position-independent code, the tests' -O0).
option(KW_PCH "Precompile the common headers" ON)
set(KW_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <string> <utility>
               <vector>)
set(KW_PCH_QT ${KW_PCH_STD} <QCoreApplication> <QImage> <QObject> <QPointer> <QWidget>)
# clang stamps a precompiled header with its time, which ccache would take
# for a change in every unit that uses it.
if(KW_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# kw_precompile(<target> <kind>): the target's units start with the kind's
# headers. A Qt kind's units all see Qt's headers, so Qt's lower-case keyword
# macros (slots, signals, emit) are off for them, with or without KW_PCH:
# our code spells none of them.
function(kw_precompile target kind)
  if(kind MATCHES "qt")
    target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  endif()
  if(KW_PCH)
    target_precompile_headers(${target} REUSE_FROM kw_pch_${kind})
  endif()
endfunction()

# kw_pch_host(<kind> [EXECUTABLE] HEADERS <headers...> [LINKS <targets...>] [OPTIONS <options...>])
# The target that compiles the kind's headers. Its links and options are
# those of the targets that reuse it; an executable host matches executables
# (which compile position-independent code for executables, not libraries).
function(kw_pch_host kind)
  cmake_parse_arguments(ARG "EXECUTABLE" "" "HEADERS;LINKS;OPTIONS" ${ARGN})
  if(NOT KW_PCH)
    return()
  endif()
  set(source "${CMAKE_BINARY_DIR}/kw_pch_host.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// Compiles the shared precompiled headers, and nothing else.\n")
  if(ARG_EXECUTABLE)
    add_executable(kw_pch_${kind} "${source}")
  else()
    add_library(kw_pch_${kind} OBJECT "${source}")
  endif()
  target_link_libraries(kw_pch_${kind} PRIVATE ${ARG_LINKS})
  target_compile_options(kw_pch_${kind} PRIVATE ${ARG_OPTIONS})
  if(kind MATCHES "qt")
    target_compile_definitions(kw_pch_${kind} PRIVATE QT_NO_KEYWORDS)
  endif()
  target_precompile_headers(kw_pch_${kind} PRIVATE ${ARG_HEADERS})
endfunction()

kw_pch_host(std HEADERS ${KW_PCH_STD})
if(NOT KW_FUZZ)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  kw_pch_host(qt HEADERS ${KW_PCH_QT} LINKS Qt6::Widgets)
endif()

# kw_library(<name> SOURCES <files...> [LINKS <targets...>])
# One static library per folder; includes are written from the source root.
function(kw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  # A folder named in LINKS that this tree does not build is an error here,
  # not a silent -l<name> that fails at the link.
  set_target_properties(${name} PROPERTIES LINK_LIBRARIES_ONLY_TARGETS ON)
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  # Folders are added in layer order, so a library may link only targets that
  # exist already: a link to a folder further down the list is an error here.
  foreach(link IN LISTS ARG_LINKS)
    if(NOT TARGET ${link})
      message(FATAL_ERROR "${name} links ${link}, which is not a library of a folder above it")
    endif()
  endforeach()
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
  # A folder over Qt, directly or through a folder it links, compiles as Qt
  # code does (position-independent, for one), so it takes the Qt headers.
  set(qt FALSE)
  foreach(link IN LISTS ARG_LINKS)
    if(link MATCHES "^Qt6::")
      set(qt TRUE)
    else()
      get_target_property(linked_qt ${link} KW_QT)
      if(linked_qt)
        set(qt TRUE)
      endif()
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES KW_QT ${qt})
  if(qt)
    kw_precompile(${name} qt)
  else()
    kw_precompile(${name} std)
  endif()
endfunction()
