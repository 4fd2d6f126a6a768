# Helpers that register GoogleTest executables and language scripts with CTest.
include(GoogleTest)

# zarta_add_gtest(NAME <target> LABEL <label> SOURCES <files...> LIBRARIES <targets...>)
function(zarta_add_gtest)
    cmake_parse_arguments(ARG "" "NAME;LABEL" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    zarta_set_warnings(${ARG_NAME})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${ARG_NAME} PROPERTIES LABELS "${ARG_LABEL}" DISCOVERY_TIMEOUT 60)
endfunction()
