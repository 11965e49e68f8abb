#!/usr/bin/env bash
# Fails when a tracked C++ source is off the project's .clang-format (Debian's clang-format), naming the files.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

clang_format=$(command -v clang-format-14 || command -v clang-format)
# The tracked sources; every source of the tree where there is no git checkout.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t sources < <(find src tests bench -name '*.cpp' -o -name '*.h')
fi
off=$("$clang_format" --dry-run "${sources[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' |
  sort -u)
if [[ -n $off ]]; then
  echo "These files are off the project's .clang-format; run $clang_format -i on them:" >&2
  echo "$off" >&2
  exit 1
fi
