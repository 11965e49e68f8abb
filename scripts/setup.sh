#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Quick when nothing changed: no apt-get when every package is present, and an incremental build.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="${MORVIDE_BUILD_DIR:-$root/build}"

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libgl-dev
  librsvg2-dev libcairo2-dev zlib1g-dev libimagequant-dev libpng-dev libjpeg-dev libopencv-imgproc-dev
  libpolyclipping-dev
  potrace
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin libglib2.0-bin xvfb xauth
  desktop-file-utils appstream strace poppler-utils
  dpkg-dev man-db bash-completion
)
# Only the tests need these: GNU parallel over SSH to a server of the test's own; lintian and xdotool for the
# Debian package, checked and its installed window found; a single-stroke font, the truth a centreline trace is
# measured against; ezdxf, a DXF reader that reads back the strokes' DXF as CAM programs would; zsh, which parses
# its completion; Debian's clang-format, which holds the sources to the project's format.
test_packages=(parallel rsync openssh-server lintian xdotool hershey-fonts-data python3-ezdxf zsh clang-format)
# The Windows registry code is cross-built and tested under Wine.
windows_packages=(g++-mingw-w64-x86-64-posix wine wine64)

missing_packages() {
  local p
  for p in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || printf '%s\n' "$p"
  done
}

install_missing() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ "${#missing[@]}" -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The Qt-free context-menu code for Windows, in a build folder of its own.
build_windows_tests() {
  local dir="$build_dir-windows"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root/src/shell" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
  fi
  cmake --build "$dir" --parallel "$(nproc)"
}

# Usage: configure_and_build [FOLDER [CMAKE OPTION...]]; options given to a folder configured before are set anew.
configure_and_build() {
  local dir="${1:-$build_dir}"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${MORVIDE_BUILD_TYPE:-RelWithDebInfo}" "${@:2}"
  elif [ $# -gt 1 ]; then
    cmake -B "$dir" "${@:2}" >/dev/null
  fi
  cmake --build "$dir" --parallel "$(nproc)"
}

# The whole test suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer: a memory error,
# undefined behaviour or a leak of ours fails the test where it happens.
sanitized_build_dir="$build_dir-sanitize"
# Stacks are unwound in full at each allocation: Qt is built without frame pointers, so the fast unwinder stops at
# Qt's first frame, and a leak in Qt could not be told apart by its callers (about a fifth more time).
sanitizer_environment=(
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0:fast_unwind_on_malloc=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  LSAN_OPTIONS="suppressions=$root/tests/sanitizers/leaks.supp:print_suppressions=0"
)
