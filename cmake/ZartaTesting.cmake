# Helpers that register GoogleTest executables and language scripts with CTest.
include(GoogleTest)

# Seconds a test may run before CTest ends it, so that a test that spins fails instead of
# holding the run. Most unit and script tests take well under a second; the few that walk
# million-deep data take seconds, and a sanitized Debug build runs them several times slower, so
# its limits are five times longer.
if(ZARTA_SANITIZE)
    set(ZARTA_TIMEOUT_FACTOR 5)
else()
    set(ZARTA_TIMEOUT_FACTOR 1)
endif()
math(EXPR ZARTA_TEST_TIMEOUT "60 * ${ZARTA_TIMEOUT_FACTOR}")
math(EXPR ZARTA_GUI_TEST_TIMEOUT "120 * ${ZARTA_TIMEOUT_FACTOR}")
set(ZARTA_SLOW_TEST_TIMEOUT 1800)

# zarta_add_gtest(NAME <target> LABEL <label> [TIMEOUT <seconds>] SOURCES <files...>
#                 LIBRARIES <targets...>)
# Each test of the executable gets the label and a timeout: the one given, else the label's.
function(zarta_add_gtest)
    cmake_parse_arguments(ARG "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT ARG_TIMEOUT)
        if(ARG_LABEL STREQUAL "slow")
            set(ARG_TIMEOUT ${ZARTA_SLOW_TEST_TIMEOUT})
        elseif(ARG_LABEL STREQUAL "gui")
            set(ARG_TIMEOUT ${ZARTA_GUI_TEST_TIMEOUT})
        else()
            set(ARG_TIMEOUT ${ZARTA_TEST_TIMEOUT})
        endif()
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    zarta_set_warnings(${ARG_NAME})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${ARG_NAME} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT}
                         DISCOVERY_TIMEOUT 60)
endfunction()
