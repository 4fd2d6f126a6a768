#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed zarta from another folder:
# it must find its packages and its manual beside itself. install-test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake_command=$1
build_dir=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/zarta-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
"$cmake_command" --install "$build_dir" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/zarta"
test -f "$prefix/share/zarta/packages/man/ZartaHelp.xml"
cd /
output=$(printf '? GBasis\nPrintLn 6 * 7;\n' | "$prefix/bin/zarta" 2>/dev/null)
grep -q "Loading packages from directory $prefix/share/zarta/packages" <<<"$output"
grep -q '==============\[ GBasis \]===============' <<<"$output"
grep -q '^# 42$' <<<"$output"
