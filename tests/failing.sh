# How the test scripts fail: sourced by each.

# Ends the test with the message.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Prints the file, then fails with the message.
fail_showing() {
  cat "$1" >&2
  shift
  fail "$@"
}
