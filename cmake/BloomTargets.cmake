# Shared compile settings and helpers that give every module the same shape.

add_library(bloom_warnings INTERFACE)
target_compile_options(bloom_warnings INTERFACE -Wall -Wextra $<$<BOOL:${BLOOM_WERROR}>:-Werror>
  # GCC 12 at -O3 reports overlapping copies inside std::string concatenation
  # that cannot happen; it stays a warning so Release builds are not refused.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>)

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
