# Shared by the scripts that time whole programs: runs shell commands and takes medians. The caller sets work (a
# folder for the figures), repeats and the associative array commands (a side's name to its command).

# Usage: require "what installs them" PROGRAM...; ends the script unless each program is there.
require() {
  local hint=$1 program
  for program in "${@:2}"; do
    [ -x "$program" ] || { echo "$program is needed: $hint" >&2; exit 1; }
  done
}

# One run of a shell command: "wall CPU peak-kB", the CPU of every process and thread of it counted, and the memory
# of its whole process tree at its peak (tree_usage.py).
measure() {
  "$(dirname "${BASH_SOURCE[0]}")/tree_usage.py" -o "$work/time" bash -c "$1" >/dev/null 2>"$work/errors" ||
    { cat "$work/errors" >&2; echo "failed: $1" >&2; exit 1; }
  cat "$work/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs each named side (its command in commands) $repeats times, alternating, each round starting one side later so
# that none always runs first; figures go to $work/<name>.
compare() {
  local names=("$@") round i name
  for name in "${names[@]}"; do : > "$work/$name"; done
  for round in $(seq 0 $((repeats - 1))); do
    for i in "${!names[@]}"; do
      name=${names[(round + i) % ${#names[@]}]}
      measure "${commands[$name]}" >> "$work/$name"
    done
  done
}
column_median() { awk -v c="$2" '{ print $c }' "$work/$1" | median; }
ratio() { echo "$(column_median "$1" "$3") / $(column_median "$2" "$3")" | bc -l; }
