#!/bin/bash
# Every committed C++ file as .clang-format has it; clang-format names the lines that are not.
set -u
cd "$1" || exit 2
if ! git ls-files -z '*.cpp' '*.h' '*.hpp' '*.cc' | xargs -0 -P4 -n40 clang-format --dry-run -Werror; then
  echo "some files are not formatted: run clang-format -i on them"
  exit 1
fi
