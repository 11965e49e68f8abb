#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

install_missing "${windows_packages[@]}" "${test_packages[@]}"
# The sources in the project's format, and the test builds without a warning.
"$root/scripts/check-format.sh"
configure_and_build "$build_dir" -DMORVIDE_WARNINGS_AS_ERRORS=ON
build_windows_tests
configure_and_build "$sanitized_build_dir" -DMORVIDE_SANITIZE=ON -DMORVIDE_WARNINGS_AS_ERRORS=ON
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"
ctest --test-dir "$build_dir-windows" --output-on-failure "$@"
env "${sanitizer_environment[@]}" ctest --test-dir "$sanitized_build_dir" --output-on-failure --parallel "$(nproc)" "$@"
# The Debian package: made, checked, installed, run and purged (as root; elsewhere it says why it skips).
"$root/tests/package/package_test.sh"
