# Compiler settings shared by every folder, and the helper that makes a folder's library.

find_program(KW_CCACHE ccache)
if(KW_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${KW_CCACHE}")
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
endfunction()
