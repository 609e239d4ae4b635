# Shared compile settings and helpers that give every module the same shape.

add_library(bloom_warnings INTERFACE)
target_compile_options(bloom_warnings INTERFACE -Wall -Wextra $<$<BOOL:${BLOOM_WERROR}>:-Werror>
  # GCC 12 at -O3 reports overlapping copies inside libstdc++'s std::string
  # concatenation that cannot happen (a known false positive), on nearly every
  # file: the warning is off so real warnings stand out.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

if(BLOOM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# bloom_module(NAME [DIRS extra/dir ...] [DEPS targets...] [EXCLUDE file.cpp ...])
# A static library bloom_NAME (alias bloom::NAME) of the *.cpp files in the
# current folder (and DIRS) but those EXCLUDEd, with the repository root as
# include root.
function(bloom_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(d IN LISTS M_DIRS)
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${more})
  endforeach()
  foreach(f IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  if(NOT srcs)
    # A module whose sources have not landed yet: headers only.
    add_library(bloom_${name} INTERFACE)
    add_library(bloom::${name} ALIAS bloom_${name})
    target_include_directories(bloom_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(bloom_${name} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(bloom_${name} STATIC ${srcs})
  add_library(bloom::${name} ALIAS bloom_${name})
  target_include_directories(bloom_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(bloom_${name} PUBLIC ${M_DEPS} PRIVATE bloom_warnings ${M_PRIVATE_DEPS})
endfunction()

# bloom_test(NAME DIR dir DEPS targets...)
# One GoogleTest executable per module from the *.cpp files of tests/DIR.
function(bloom_test name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} bloom_testsupport GTest::gtest GTest::gmock bloom_warnings)
  target_compile_definitions(test_${name} PRIVATE BLOOM_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
                                                  BLOOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "BLOOM_CONTENT=${PROJECT_SOURCE_DIR}/content;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# The game's own shared modules, loaded when first needed (engine/core/
# game_module.h), live in its private library folder (Debian's
# lib/<triplet>/bloom). The build tree puts them at the same place relative to
# the game, the tests and the benchmarks (all one folder below the build's
# top) as the installed tree relative to bin/.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(BLOOM_MODULE_FOLDER lib/${CMAKE_LIBRARY_ARCHITECTURE}/bloom)
else()
  set(BLOOM_MODULE_FOLDER lib/bloom)
endif()

# bloom_game_module(TARGET FILE file.so SOURCES a.cpp... LIBS targets...)
# One such module: only its entry symbol is exported, every symbol must
# resolve when it is linked, and it is installed with the game. Whatever links
# DEPENDENT (a library that loads it) builds it first.
function(bloom_game_module target)
  cmake_parse_arguments(G "" "FILE;DEPENDENT" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${G_SOURCES})
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${G_FILE}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${BLOOM_MODULE_FOLDER}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # Debian asks every shared library to name the C library, even one that
  # only forwards calls to another library.
  # (One linker argument: the compiler driver would move a lone -lc to its own place.)
  target_link_libraries(${target} PRIVATE ${G_LIBS} bloom_warnings "-Wl,--push-state,--no-as-needed,-lc,--pop-state")
  # The sanitizers' run-time is the executable's, so their builds leave symbols open.
  if(NOT BLOOM_SANITIZE)
    target_link_options(${target} PRIVATE LINKER:-z,defs)
  endif()
  if(G_DEPENDENT)
    add_dependencies(${G_DEPENDENT} ${target})
  endif()
  set_property(GLOBAL APPEND PROPERTY BLOOM_GAME_MODULES ${target})
endfunction()
