#!/usr/bin/env bash
# Makes the Debian package (scripts/package.sh), checks it with lintian, desktop-file-validate, appstreamcli and
# man, installs it with apt-get, runs both installed programs (the window under Xvfb) and purges it, after which
# none of its files may be left. Installing a package needs root: elsewhere it says so and skips.
# Usage: package_test.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
here=$root/tests/package
fixtures=$root/tests/fixtures
package_build_dir="${MORVIDE_PACKAGE_BUILD_DIR:-$root/build-package}"
app_id=org.morvide.Morvide

if [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: the Debian package's test installs and purges it, which needs root"
  exit 0
fi

# shellcheck source=../failing.sh
source "$(dirname "${BASH_SOURCE[0]}")/../failing.sh"

installed() {
  dpkg-query -W -f='${Status}' morvide 2>/dev/null | grep -q 'install ok installed'
}

# The test purges what it installs; a morvide installed before is someone's own and stays untouched.
# shellcheck source=../../scripts/setup.sh
source "$root/scripts/setup.sh"
install_missing "${test_packages[@]}"

if dpkg-query -W -f='${Status}' morvide 2>/dev/null | grep -qv 'not-installed'; then
  fail "the package morvide is already on this machine; purge it first (apt-get purge morvide)"
fi

started=$SECONDS
work=$(mktemp -d)
cleanup() {
  if installed; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq morvide >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== The package"
"$root/scripts/package.sh"
mapfile -t debs < <(find "$package_build_dir/deb" -maxdepth 1 -name '*.deb')
[[ ${#debs[@]} -eq 1 ]] || fail "scripts/package.sh made ${#debs[@]} packages: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[[ $(basename "$deb") == "morvide_${version}_amd64.deb" ]] || fail "the package is named $(basename "$deb")"
echo "Made $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
# potrace and librsvg, loaded at run time, by name; the rest found by dpkg-shlibdeps in the programs.
for dependency in potrace librsvg2-2 libcairo2 libc6 libqt6widgets6 libimagequant0 libpng16-16 libjpeg62-turbo \
  libopencv-imgproc406; do
  grep -qE "(^|, )$dependency( |,|$)" <<<"$depends" || fail "the package does not depend on $dependency: $depends"
done

dpkg-deb -x "$deb" "$work/contents"
dpkg-deb -c "$deb" >"$work/contents.list"
contents=$work/contents
# Each file the package must hold: a regular file (f), or a link (l) with where it points.
while read -r kind path target; do
  case $kind in
    f) [[ -f $contents/$path && ! -L $contents/$path ]] || fail_showing "$work/contents.list" "no file $path" ;;
    l) [[ -L $contents/$path && $(readlink "$contents/$path") == "$target" ]] ||
      fail_showing "$work/contents.list" "$path is not a link to $target" ;;
  esac
done <<'FILES'
f usr/lib/morvide/morvide
f usr/lib/morvide/morvide-trace
f usr/lib/morvide/modules/morvide-filters.so
f usr/lib/morvide/modules/morvide-pictures.so
l usr/lib/morvide/RevodurEvozivi.exe ../../bin/potrace
l usr/bin/morvide ../lib/morvide/morvide
l usr/bin/morvide-trace ../lib/morvide/morvide-trace
f usr/share/applications/org.morvide.Morvide.desktop
f usr/share/metainfo/org.morvide.Morvide.metainfo.xml
f usr/share/icons/hicolor/scalable/apps/morvide.svg
f usr/share/icons/hicolor/48x48/apps/morvide.png
f usr/share/man/man1/morvide.1.gz
f usr/share/man/man1/morvide-trace.1.gz
f usr/share/bash-completion/completions/morvide-trace
f usr/share/zsh/vendor-completions/_morvide-trace
f usr/share/doc/morvide/copyright
f usr/share/doc/morvide/changelog.Debian.gz
FILES
# No maintainer scripts: the modules are the programs' own, and ldconfig has nothing to learn of them.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E '(pre|post)(inst|rm)$' || true)
[[ -z $scripts ]] || fail "the package has maintainer scripts: $scripts"
# Left to dpkg's triggers: a MIME cache of the package's own would replace the system's.
[[ ! -e $contents/usr/share/applications/mimeinfo.cache ]] || fail "the package holds a MIME cache"

echo "== lintian"
# Errors fail; warnings and notes are shown.
lintian --display-info --fail-on error "$deb" 2>&1 | tee "$work/lintian.log" ||
  fail "lintian finds errors in the package"

echo "== desktop-file-validate, appstreamcli, man"
desktop-file-validate "$contents/usr/share/applications/$app_id.desktop" >"$work/desktop.log" 2>&1 ||
  fail_showing "$work/desktop.log" "desktop-file-validate refuses the desktop entry"
[[ ! -s $work/desktop.log ]] || fail_showing "$work/desktop.log" "desktop-file-validate has remarks"
appstreamcli validate --no-net "$contents/usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  fail_showing "$work/appstream.log" "appstreamcli refuses the AppStream metadata"
if grep -qE '^[EWI]: ' "$work/appstream.log"; then
  fail_showing "$work/appstream.log" "appstreamcli has remarks"
fi
for page in morvide morvide-trace; do
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$contents/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man --warnings on $page.1.gz: $warnings"
done

echo "== Installed with apt-get"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$(realpath "$deb")" >"$work/apt.log" 2>&1 ||
  fail_showing "$work/apt.log" "apt-get could not install $deb"
installed || fail "morvide is not installed after apt-get install"
dpkg -L morvide >"$work/files.list"

cp "$fixtures/rectangle.bmp" "$work/"
/usr/bin/morvide-trace -q -o "$work/rectangle.svg" "$work/rectangle.bmp" >"$work/trace.log" 2>&1 ||
  fail_showing "$work/trace.log" "/usr/bin/morvide-trace could not convert rectangle.bmp"
grep -q '<path' "$work/rectangle.svg" || fail "/usr/bin/morvide-trace wrote no drawing: $(head -c 300 "$work/rectangle.svg")"
# The centreline needs the filter module, found beside the real executable.
/usr/bin/morvide-trace -q --centreline -o "$work/centreline.svg" "$work/rectangle.bmp" >"$work/centreline.log" 2>&1 ||
  fail_showing "$work/centreline.log" "/usr/bin/morvide-trace could not trace rectangle.bmp's centreline"
[[ $(man -w morvide-trace) == /usr/share/man/man1/morvide-trace.1.gz ]] || fail "man does not find morvide-trace(1)"
# bash-completion loads the completion on first use of the command.
bash -c 'source /usr/share/bash-completion/bash_completion && __load_completion morvide-trace && complete -p morvide-trace' \
  >"$work/complete.log" 2>&1 || fail_showing "$work/complete.log" "bash-completion does not load the completion"
grep -q _morvide_trace "$work/complete.log" || fail_showing "$work/complete.log" "the completion is not morvide-trace's"

xvfb-run -a -s '-screen 0 1280x1024x24' "$here/installed_window.sh" "$work/rectangle.bmp" "$work" ||
  fail "the installed window did not work"

echo "== Purged"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq morvide >"$work/purge.log" 2>&1 ||
  fail_showing "$work/purge.log" "apt-get could not purge morvide"
! installed || fail "morvide is still installed after apt-get purge"
# Every file is gone; a folder may stay only when another package holds it.
while IFS= read -r path; do
  if [[ -L $path || -f $path ]]; then
    fail "$path is left after purging"
  elif [[ -d $path ]] && ! dpkg -S "$path" >/dev/null 2>&1; then
    fail "the folder $path is left after purging"
  fi
done <"$work/files.list"
[[ ! -e /usr/lib/morvide && ! -e /usr/share/doc/morvide ]] || fail "the package's own folders are left"

echo "PASS: the Debian package builds, passes lintian, installs, works and purges cleanly ($((SECONDS - started)) s)"
