#!/usr/bin/env bash
# Installs what is missing, builds, and starts Morvide (with the image, if one is given).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

install_missing
configure_and_build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to show the window on; run it under a virtual one: xvfb-run -a ./run.sh ${*:-[image]}" >&2
  exit 1
fi
exec "$build_dir/bin/morvide" "$@"
