#!/bin/bash
# Code health: formatting, clang-tidy and cppcheck over the program's sources.
# Usage: lint.sh [build-dir with compile_commands.json]
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages clang-format clang-tidy cppcheck
build="${1:-$ROOT/build}"
[ -f "$build/compile_commands.json" ] || build_project "$build"
cd "$ROOT"

mapfile -t sources < <(git ls-files 'core/*.cpp' 'art/*.cpp' 'art/tools/*.cpp' 'app/*.cpp' 'app/qt/*.cpp')
mapfile -t everything < <(git ls-files '*.cpp' '*.h')

echo "== clang-format"
clang-format --dry-run --Werror "${everything[@]}"

echo "== clang-tidy"
# Only what this build compiles: another platform's files need its headers.
mapfile -t compiled < <(for source in "${sources[@]}"; do
  grep -qF "\"file\": \"$ROOT/$source\"" "$build/compile_commands.json" && echo "$source"
done)
# clang-tidy counts the warnings it hid on stderr; its findings go to stdout.
printf "%s\n" "${compiled[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet 2> >(grep -v "warnings\? generated" >&2)

echo "== cppcheck"
cppcheck --quiet --error-exitcode=1 --std=c++17 --language=c++ \
  --enable=warning,performance,portability --inline-suppr --library=qt \
  --suppress=missingIncludeSystem --suppress=unknownMacro \
  -I core -I art -I app -I app/qt "${sources[@]}"
echo "lint passed"
