#!/usr/bin/env bash
# Makes the Debian package, morvide_<version>_amd64.deb, in build-package/deb: a Release build of the two
# programs with prefix /usr, in a build folder of its own, with Debian's hardening flags, then cpack.
# MORVIDE_PACKAGE_BUILD_DIR chooses another build folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

package_build_dir="${MORVIDE_PACKAGE_BUILD_DIR:-$root/build-package}"

install_missing
# Debian's flags with all of its hardening, without debugging information, which the package strips anyway and
# which doubles the compile time. The flags count when the folder is first configured; the options, every time.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S "$root" -B "$package_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DMORVIDE_TESTS=OFF -DMORVIDE_DEB_PACKAGE=ON -DMORVIDE_INSTALLED_ENGINE=/usr/bin/potrace \
  -DMORVIDE_ZSH_COMPLETION_DIR=share/zsh/vendor-completions >/dev/null
cmake --build "$package_build_dir" --parallel "$(nproc)"
rm -rf "$package_build_dir/deb"
cpack --config "$package_build_dir/CPackConfig.cmake" -B "$package_build_dir/deb"
# cpack's own working files stay beside the package.
find "$package_build_dir/deb" -maxdepth 1 -name '*.deb' -printf 'Package: %p\n'
