# velmora_add_test(NAME SOURCES ... LIBS ...)
# One test binary is one CTest entry: it gets its own fresh database made from schema/
# (see tests/support/TestDatabase) and runs headless.
function(velmora_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE velmora_testsupport ${T_LIBS} GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_TEST_NAME=${name}"
    TIMEOUT 600)
endfunction()
