#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

install_missing
configure_and_build
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"
