# Build options, compiler warnings and sanitizers shared by every Zarta target.
option(ZARTA_BUILD_TESTS "Build the test suite" ON)
option(ZARTA_BUILD_IDE "Build the Z5 desktop IDE (needs Qt 6 Widgets)" ON)
option(ZARTA_BUILD_BENCHMARKS "Build the benchmarks (never run by the test suite)" ON)
option(ZARTA_DEBUG_ASSERTIONS "Enable expensive internal consistency checks" OFF)
option(ZARTA_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
set(ZARTA_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, 'address,undefined' or 'thread'")
set_property(CACHE ZARTA_SANITIZE PROPERTY STRINGS "" "address,undefined" "thread")

if(ZARTA_SANITIZE STREQUAL "address,undefined")
    set(ZARTA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                              -fno-omit-frame-pointer)
elseif(ZARTA_SANITIZE STREQUAL "thread")
    set(ZARTA_SANITIZER_FLAGS -fsanitize=thread)
elseif(NOT ZARTA_SANITIZE STREQUAL "")
    message(FATAL_ERROR "ZARTA_SANITIZE must be empty, 'address,undefined' or 'thread'")
endif()
if(ZARTA_SANITIZER_FLAGS)
    add_compile_options(${ZARTA_SANITIZER_FLAGS})
    add_link_options(${ZARTA_SANITIZER_FLAGS})
endif()

find_program(ZARTA_CCACHE ccache)
if(ZARTA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${ZARTA_CCACHE}")
endif()

# Every project target calls this; third-party code is never compiled with our warnings.
function(zarta_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                             -Wnon-virtual-dtor -Wold-style-cast
                                             -Woverloaded-virtual)
    if(ZARTA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(ZARTA_DEBUG_ASSERTIONS)
        target_compile_definitions(${target} PRIVATE ZARTA_DEBUG_ASSERTIONS=1)
    endif()
endfunction()
