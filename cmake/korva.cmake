# House settings for every target: warnings and sanitizers.
# clang (the libFuzzer build) names GCC's -Wshadow=local apart.
set(KORVA_WARNINGS -Wall -Wextra -Wpedantic
    $<IF:$<CXX_COMPILER_ID:GNU>,-Wshadow=local,-Wshadow-uncaptured-local> -Wnon-virtual-dtor
    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough
    # GCC 12 at -O3 takes std::string concatenation for an overlapping copy (a false alarm
    # in the standard library's own code); the other builds keep the warning.
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release>>:-Wno-restrict>)

# float-cast-overflow is named apart: GCC's "undefined" leaves it out.
if(KORVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# KORVA_LIBFUZZER (clang only; scripts/build-libfuzzer): coverage for libFuzzer in every
# library, and the libFuzzer targets of tests/fuzz.
if(KORVA_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# What the leak checker must not count: allocations a system library keeps for the process's life.
# (One value per property: the discovered tests' properties take no lists.)
set(KORVA_LSAN_ENV "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")

function(korva_target target)
  target_compile_options(${target} PRIVATE ${KORVA_WARNINGS})
endfunction()

# korva_library(name SOURCES... [LIBS ...]): a shared platform or business library.
function(korva_library name)
  cmake_parse_arguments(K "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${K_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_LIBS})
  korva_target(${name})
endfunction()

# korva_test(name SOURCES... [LIBS ...] [NEEDS_PG] [LABEL label]): a GoogleTest executable
# registered with CTest, its tests labelled when told (ctest -L label). NEEDS_PG: its tests
# run with the throwaway PostgreSQL server of tests/CMakeLists.txt (fixture pg_server), whose
# folder the program is built knowing (KORVA_TEST_PG_DIR).
function(korva_test name)
  cmake_parse_arguments(K "NEEDS_PG" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE ${K_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  korva_target(${name})
  # fresh suite databases are copies of the built schema
  add_dependencies(${name} korva_built_schema)
  set(fixture "")
  # An empty LABELS value would shift the property pairs after it.
  if(K_LABEL)
    list(APPEND fixture LABELS ${K_LABEL})
  endif()
  if(K_NEEDS_PG)
    target_compile_definitions(${name} PRIVATE KORVA_TEST_PG_DIR="${KORVA_PG_DIR}")
    list(APPEND fixture FIXTURES_REQUIRED pg_server)
  endif()
  include(GoogleTest)
  # A loaded machine starts a sanitized test program slowly: listing its tests may take a while.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "KORVA_BUILD_DIR=${CMAKE_BINARY_DIR}" ENVIRONMENT_MODIFICATION "${KORVA_LSAN_ENV}"
    ${fixture})
endfunction()
