# Shared helpers for the project's targets.

# Warnings for our own code; third-party headers come in as system headers. With DS_WERROR (CI)
# they are errors.
function(ds_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
                         -Wno-missing-field-initializers)
  if(DS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# ds_test(NAME name SOURCES ... LIBS ... [TIMEOUT seconds])
# One test executable; every GoogleTest case becomes a CTest test with a timeout. A parameterised
# case is named by its table's name generator (or its index), never by its printed value, so test
# names stay the same from build to build.
function(ds_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Our own main (not gtest_main): it makes the engine's checks fatal (engine/core/Check.h).
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  ds_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ds_test_support GTest::gtest)
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       PROPERTIES TIMEOUT ${T_TIMEOUT}
                       ENVIRONMENT "DS_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content")
endfunction()

# ds_bench(NAME name SOURCES ... LIBS ...)
function(ds_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  ds_warnings(${B_NAME})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
