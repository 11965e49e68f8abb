#!/usr/bin/env bash
# The manual pages format without a warning, and morvide-trace(1) says what the program does: the exit statuses its
# --help names, the fields of a real report, and the version. Its options are written from the options' own table as
# the program is built (the cli_tests check each is there).
# Usage: manpage_test.sh MORVIDE_TRACE MANUAL_PAGES_FOLDER FIXTURES_FOLDER
set -euo pipefail

morvide_trace=$1
pages=$2
fixtures=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=../failing.sh
source "$(dirname "${BASH_SOURCE[0]}")/../failing.sh"

# Rendered as plain ASCII, lines long enough that no option's line is broken.
render() {
  MANWIDTH=200 man -E ascii -l "$1" 2>/dev/null
}

# Prints the lines of SECTION of a rendered page.
section() {
  awk -v name="$2" '/^[A-Z]/ { inside = ($0 == name); next } inside' <<<"$1"
}

# Prints the names of a section's entries made of CHARACTERS (a bracket expression): a name stands alone on its
# line, or in the indent of its text, which begins in column 15.
tags() {
  awk -v name="^$1+\$" '
    substr($0, 1, 7) != "       " { next }
    substr($0, 8) ~ name { print substr($0, 8); next }
    substr($0, 15, 1) != " " { tag = substr($0, 8, 7); sub(/ +$/, "", tag); if (tag ~ name) print tag }'
}

for page in morvide.1 morvide-trace.1; do
  [[ -f $pages/$page ]] || fail "no manual page $pages/$page"
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$pages/$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man --warnings on $page: $warnings"
  version=$("$morvide_trace" --version | awk '{ print $2 }')
  render "$pages/$page" | grep -q "Morvide $version" || fail "$page does not give the version $version"
done

help=$("$morvide_trace" --help)
page=$(render "$pages/morvide-trace.1")
# The exit statuses the help names, each an entry of EXIT STATUS.
statuses=$(section "$page" 'EXIT STATUS' | tags '[0-9, ]' | grep -oE '[0-9]+' | LC_ALL=C sort)
named=$(sed -n '/Exit status/,$p' <<<"$help" | grep -oE '\b[0-9]{1,3}\b' | LC_ALL=C sort -u)
[[ $(wc -l <<<"$named") -ge 6 ]] || fail "--help names too few exit statuses: $named"
diff <(echo "$named") <(echo "$statuses") >"$work/statuses.diff" ||
  fail "the exit statuses of --help (<) and of morvide-trace(1) (>) differ: $(cat "$work/statuses.diff")"

# The fields of a real report, each an entry of REPORT, and the values of its status.
cp "$fixtures/rectangle.bmp" "$work/"
"$morvide_trace" -q --report "$work/report.jsonl" "$work/rectangle.bmp" || fail "morvide-trace could not convert rectangle.bmp"
fields=$(grep -oE '"[a-z]+":' "$work/report.jsonl" | tr -d '":' | LC_ALL=C sort)
[[ -n $fields ]] || fail "the report holds no fields: $(cat "$work/report.jsonl")"
documented=$(section "$page" REPORT | tags '[a-z]' | LC_ALL=C sort)
diff <(echo "$fields") <(echo "$documented") >"$work/fields.diff" ||
  fail "the report's fields (<) and those of morvide-trace(1) (>) differ: $(cat "$work/fields.diff")"
for status in ok failed skipped; do
  section "$page" REPORT | grep -qw "$status" || fail "morvide-trace(1) does not name the status $status"
done

echo "PASS: the manual pages format cleanly and morvide-trace(1) follows --help and the report"
