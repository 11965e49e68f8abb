#!/usr/bin/env bash
# Completes morvide-trace command lines with the bash completion as an interactive shell would, and compares
# what is offered with what is expected. The completion is written from the options' own table as the program is
# built (the cli_tests check that it names each option).
# The zsh completion must at least parse.
# Usage: completion_test.sh BASH_COMPLETION ZSH_COMPLETION
set -euo pipefail

completion=$(realpath "$1")
zsh_completion=$(realpath "$2")

bash_completion=/usr/share/bash-completion/bash_completion
if [[ ! -f $bash_completion ]]; then
  echo "SKIP: bash-completion is not installed ($bash_completion)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=../failing.sh
source "$(dirname "${BASH_SOURCE[0]}")/../failing.sh"

# A folder of pictures, a drawing, a file that is neither, a subfolder and a picture named like an option.
mkdir -p "$work/pictures/sub folder"
touch "$work/pictures/"{a.png,B.JPG,scan.tiff,notes.txt,out.svg,-dash.png}

# Prints what the completion offers for LINE, the cursor at its end, one a line in sorted order.
complete_line() {
  (
    cd "$work/pictures"
    # shellcheck disable=SC1090
    source "$bash_completion"
    # shellcheck disable=SC1090
    source "$completion"
    local line=$1
    # Words as readline splits them: at blanks, and "=" a word of its own.
    local -a words
    read -r -a words <<<"${line//=/ = }"
    [[ $line == *' ' ]] && words+=("")
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    _morvide_trace morvide-trace "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
    [[ ${#COMPREPLY[@]} -eq 0 ]] || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
  )
}

expect() {
  local line=$1 expected=$2 offered
  offered=$(complete_line "$line")
  [[ $offered == "$expected" ]] ||
    fail "\"$line\" offers [${offered//$'\n'/ }], not [${expected//$'\n'/ }]"
}

lines() {
  printf '%s\n' "$@" | LC_ALL=C sort
}

expect 'morvide-trace --cut' --cut-out
expect 'morvide-trace --sh' "$(lines --shape-from-transparency --shard)"
expect 'morvide-trace --for' --format
expect 'morvide-trace --ver' "$(lines --verbose --version)"
expect 'morvide-trace -f ' "$(lines svg svgz pdf eps ps dxf geojson gimppath xfig pgm)"
expect 'morvide-trace --format p' "$(lines pdf ps pgm)"
expect 'morvide-trace --format=s' "$(lines svg svgz)"
expect 'morvide-trace --size 210' "$(lines 210in 210mm 210cm 210pt 210px)"
expect 'morvide-trace --size=s' source
expect 'morvide-trace --colours 6' "$(lines 6 60 61 62 63 64)"
expect 'morvide-trace --background ' "$(lines auto white none)"
expect 'morvide-trace --ink-colour=p' picture
expect 'morvide-trace --palette ' ''
expect 'morvide-trace --threshold ' ''
# Pictures of any case and folders, not other files.
expect 'morvide-trace ' "$(lines a.png B.JPG scan.tiff -dash.png 'sub folder')"
expect 'morvide-trace -q s' "$(lines scan.tiff 'sub folder')"
expect 'morvide-trace -d ' 'sub folder'
expect 'morvide-trace -o ' "$(lines out.svg 'sub folder')"
expect 'morvide-trace --report ' "$(lines a.png B.JPG scan.tiff notes.txt out.svg -dash.png 'sub folder')"
# After "--" a word beginning with "-" is a picture.
expect 'morvide-trace -- -' -dash.png

if command -v zsh >/dev/null; then
  zsh -n "$zsh_completion" || fail "zsh cannot parse $zsh_completion"
fi

echo "PASS: the bash completion offers the options, their values, and pictures"
