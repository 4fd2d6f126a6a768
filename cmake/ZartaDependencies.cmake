# Locates the system libraries Zarta builds on; scripts/setup installs them on Debian.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GMP REQUIRED IMPORTED_TARGET gmp)
add_library(Zarta::GMP ALIAS PkgConfig::GMP)

# FLINT's lattice reduction for the factorizer's recombination of modular factors.  Debian's
# libflint-dev ships no pkg-config file, so the header and library are looked up directly.
find_path(FLINT_INCLUDE_DIR flint/fmpz_lll.h REQUIRED)
find_library(FLINT_LIBRARY flint REQUIRED)
add_library(Zarta::FLINT UNKNOWN IMPORTED)
set_target_properties(Zarta::FLINT PROPERTIES IMPORTED_LOCATION "${FLINT_LIBRARY}"
                                              INTERFACE_INCLUDE_DIRECTORIES "${FLINT_INCLUDE_DIR}")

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
