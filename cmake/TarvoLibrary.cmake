# Both programs are built from the same sources. Every library therefore exists twice: `NAME` for the
# main (NEAT) build and `NAME_ga` for the layered-network build, which differs only in the compile
# definition TARVO_LAYERED_BUILD that common/BuildConfig.h reads.
#
#   tarvo_library(NAME SOURCES a.cpp b.cpp DEPS other_lib PUBLIC_LIBS PkgConfig::ODE)
#
# DEPS are other tarvo libraries (linked in the matching variant); PUBLIC_LIBS are external ones.
function(tarvo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    set(ARG_SOURCES ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  foreach(variant main ga)
    if(variant STREQUAL "main")
      set(target ${name})
      set(suffix "")
    else()
      set(target ${name}_ga)
      set(suffix "_ga")
    endif()
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    if(variant STREQUAL "ga")
      target_compile_definitions(${target} PUBLIC TARVO_LAYERED_BUILD=1)
    endif()
    foreach(dep ${ARG_DEPS})
      target_link_libraries(${target} PUBLIC ${dep}${suffix})
    endforeach()
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS})
  endforeach()
endfunction()

# Links TARGET against the libraries of one variant ("main" or "ga"). Call it after the libraries
# are defined.
function(tarvo_link target variant)
  set(suffix "")
  if(variant STREQUAL "ga")
    set(suffix "_ga")
  endif()
  # Names that are not tarvo libraries (PkgConfig::SDL, ...) are linked as they stand.
  foreach(lib ${ARGN})
    if(TARGET ${lib}${suffix})
      target_link_libraries(${target} PRIVATE ${lib}${suffix})
    else()
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()
