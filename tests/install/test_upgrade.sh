#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package installed with apt, as the user does it: a newer build replaces the
# files of the installed one, and a reinstall keeps the templates the user and the
# administrator put into their folders (they stay in use, the stand-ins do not
# come back). Purged at the end.
#   test_upgrade.sh BUILD_DIR
# Exits 77 (skipped) unless run as root with apt-get, and when a package orvedit is
# already installed (the test does not touch a real installation).
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null || ! command -v dpkg-deb >/dev/null; then
  echo "SKIP: needs root, apt-get and dpkg-deb"
  exit 77
fi
if dpkg-query -W -f='${Status}' orvedit 2>/dev/null | grep -q "installed"; then
  echo "SKIP: a package orvedit is installed on this machine"
  exit 77
fi
scratch=$(mktemp -d)
chmod 755 "$scratch"
admin_template=/etc/orvedit/templates/flash2.dat
cleanup() {
  rm -f "$admin_template"
  apt_quiet purge orvedit >/dev/null 2>&1 || true
  rmdir /etc/orvedit/templates /etc/orvedit 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
apt_quiet() {
  DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 --no-install-recommends "$@"
}

(cd "$build" && cpack -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack failed"; }
old=$(ls "$scratch"/pkg/orvedit_*.deb | head -1)
version=$(dpkg-deb -f "$old" Version)

# A newer build: the same package with a higher version and a changed file.
tree=$scratch/tree
dpkg-deb -R "$old" "$tree"
css=usr/lib/orvedit/manual/orvedit.css
echo "/* newer build */" >>"$tree/$css"
(cd "$tree" && md5sum "$css") >"$scratch/md5"
awk -v f="$css" 'FNR == NR { sum = $1; next } $2 == f { $1 = sum } { print }' "$scratch/md5" \
  "$tree/DEBIAN/md5sums" >"$scratch/md5sums"
cp "$scratch/md5sums" "$tree/DEBIAN/md5sums"
newer=$version.1
sed -i "s/^Version: .*/Version: $newer/" "$tree/DEBIAN/control"
new=$scratch/orvedit_${newer}_amd64.deb
dpkg-deb --root-owner-group -b "$tree" "$new" >/dev/null
dpkg --compare-versions "$newer" gt "$version" || fail "$newer is not newer than $version"

apt_quiet install "$old" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "apt-get install of $version failed"; }
[ "$(dpkg-query -W -f='${Version}' orvedit)" = "$version" ] || fail "version $version is not installed"
apt_quiet install "$new" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "the upgrade to $newer failed"; }
[ "$(dpkg-query -W -f='${Version}' orvedit)" = "$newer" ] || fail "the upgrade to $newer did not happen"
grep -q "newer build" "/$css" || fail "the upgrade left the old /$css"

# The user's and the administrator's templates outlive a reinstall and stay in use.
home=$scratch/home
make_home "$home"
work=$home/work
data=$home/.local/share/orvedit
run_as_user "$home" mkdir -p "$work" "$data/templates"
run_as_user "$home" sh -c "head -c 8192 /dev/zero | tr '\\0' 'U' >'$data/templates/flash1.dat'"
head -c 4096 /dev/zero | tr '\0' 'S' >"$admin_template"
apt_quiet install --reinstall "$new" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "the reinstall failed"; }
[ -s "$admin_template" ] || fail "the reinstall removed $admin_template"
run_as_user "$home" /usr/bin/orvedit-cli new --model vfd128 -o "$work/p.orv" >/dev/null || fail "orvedit-cli new failed"
out=$(run_as_user "$home" /usr/bin/orvedit-cli generate "$work/p.orv" -o "$work/p.lfs") || { echo "$out"; fail "generate failed"; }
if grep -q "stand-in" <<<"$out"; then echo "$out"; fail "a stand-in template was used after the reinstall"; fi
[ "$(tail -c 12288 "$work/p.lfs" | head -c 8192 | tr -d U | wc -c)" = 0 ] || fail "the user's template is not in use"
[ "$(tail -c 4096 "$work/p.lfs" | tr -d S | wc -c)" = 0 ] || fail "the administrator's template is not in use"

# Without the administrator's file, a purge leaves nothing behind.
rm -f "$admin_template"
apt_quiet purge orvedit >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "purge failed"; }
for left in /usr/lib/orvedit /etc/orvedit /usr/share/doc/orvedit; do
  [ ! -e "$left" ] || fail "$left stayed after the purge"
done
echo "upgrade and reinstall ok: $version -> $newer"
