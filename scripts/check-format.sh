#!/usr/bin/env bash
# Fails when a tracked C++ source is off the project's .clang-format (Debian's clang-format), naming the files.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

clang_format=$(command -v clang-format-14 || command -v clang-format)
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
off=$("$clang_format" --dry-run "${sources[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' |
  sort -u)
if [[ -n $off ]]; then
  echo "These files are off the project's .clang-format; run $clang_format -i on them:" >&2
  echo "$off" >&2
  exit 1
fi
