#!/usr/bin/env bash
# clang-tidy over the program's own sources (the checks in .clang-tidy), with
# the compile commands of a configured build folder (default: build); any
# finding fails. The Win32 sources need MinGW's headers and are left to
# that compiler's warnings.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$root/${1:-build}" && pwd)
cd "$root"

mapfile -t sources < <(git ls-files '*.cpp' | grep -E '^(host|app|uiengine|peer|demo)/' |
    grep -v -E '^host/windows/|_win32\.cpp$')
# Each path as the exact pattern of one file for run-clang-tidy.
patterns=("${sources[@]/#/^$root/}")
patterns=("${patterns[@]/%/\$}")

output=$(run-clang-tidy -p "$build" -j "${ZOV_JOBS:-2}" -quiet "${patterns[@]}" 2>&1) || true
findings=$(printf '%s\n' "$output" | sed 's/\x1b\[[0-9;]*m//g' | grep -E ': (warning|error):' | sort -u || true)
if [ -n "$findings" ]; then
    printf '%s\n' "$findings" >&2
    echo "clang-tidy: $(printf '%s\n' "$findings" | wc -l) finding(s) in ${#sources[@]} files" >&2
    exit 1
fi
echo "clang-tidy: no findings in ${#sources[@]} files"
