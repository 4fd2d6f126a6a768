# Locates the system libraries Zarta builds on; scripts/setup installs them on Debian.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GMP REQUIRED IMPORTED_TARGET gmp)
add_library(Zarta::GMP ALIAS PkgConfig::GMP)

# Line editing and history for zarta at a terminal (libedit's readline interface).
pkg_check_modules(LIBEDIT REQUIRED IMPORTED_TARGET libedit)
add_library(Zarta::LineEditing ALIAS PkgConfig::LIBEDIT)

find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread iostreams date_time)

if(ZARTA_BUILD_IDE)
    find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
endif()
if(ZARTA_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(ZARTA_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()
