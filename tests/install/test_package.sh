#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package from the install rules: built with cpack, checked with
# lintian --pedantic (no error, no warning), unpacked into a scratch root with
# dpkg -x, and the command-line tool run from there.
#   test_package.sh BUILD_DIR
# Exits 77 (skipped) only when dpkg-deb is missing.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

if ! command -v dpkg-deb >/dev/null; then
  echo "SKIP: dpkg-deb is not installed (no Debian package can be built or unpacked here)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
# The package is made in the scratch folder; the build tree only gives its files.
(cd "$build" && cpack -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(ls "$scratch"/pkg/orvedit_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$scratch/cpack.log"; fail "no .deb written"; }
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6network6 libbz2-1.0 fontconfig; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/orvedit ./usr/bin/orvedit-cli ./usr/lib/orvedit/orvedit ./usr/lib/orvedit/orvedit.eng \
         ./usr/lib/orvedit/private/libkerneldll.so.1 ./usr/share/applications/orvedit.desktop \
         ./usr/share/mime/packages/orvedit.xml ./usr/share/icons/hicolor/48x48/apps/orvedit.png \
         ./usr/share/doc/orvedit/copyright ./usr/share/doc/orvedit/changelog.gz \
         ./usr/share/man/man1/orvedit.1.gz ./usr/share/man/man1/orvedit-cli.1.gz ./usr/share/man/man1/zsksim.1.gz \
         ./usr/share/man/de/man1/orvedit-cli.1.gz \
         ./usr/share/bash-completion/completions/orvedit-cli ./usr/share/metainfo/io.kelvra.orvedit.metainfo.xml \
         ./etc/orvedit/templates/README; do
  grep -q " $f\( \|$\)" <<<"$contents" || fail "$f is not in the package"
done
# The version of the build; the templates folder of the system is kept over updates.
version=$(cat "$build/generated/version.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"
dpkg-deb -e "$deb" "$scratch/control"
[ "$(cat "$scratch/control/conffiles")" = "/etc/orvedit/templates/README" ] || fail "the templates folder is no conffile"
for script in postinst postrm preinst prerm; do
  [ ! -e "$scratch/control/$script" ] || fail "the package has a $script script"
done
if grep -q ";" <<<"$(dpkg-deb -f "$deb" Description)"; then fail "the description holds a ';'"; fi

# lintian: no error and no warning (information and pedantic tags are shown; those
# left are overridden with their reasons in packaging/lintian-overrides).
command -v lintian >/dev/null || fail "lintian is not installed (scripts/deps.sh installs it)"
lintian --pedantic --display-info --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
if grep -q "^[EW]: " "$scratch/lintian.log"; then fail "lintian reports errors or warnings"; fi

root=$scratch/root
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
home=$scratch/home
make_home "$home"
work=$home/work
run_as_user "$home" mkdir -p "$work"
check_cli "$home" "$root/usr/bin" "$work"
echo "package ok"
