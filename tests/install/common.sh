# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers of the installation tests (sourced).
# (No "producer | grep -q" under pipefail: grep stops early and the producer's SIGPIPE
# would fail the pipeline; grep reads here-strings instead.)

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs a command as a user who cannot write the installed program folder: as
# root, that is "nobody" (root may write anywhere); otherwise the caller.
# HOME is the scratch home given; the user's data folder follows from it.
run_as_user() {
  local home=$1; shift
  local envs=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/.runtime"
              LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen)
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "${envs[@]}" "$@"
  else
    "${envs[@]}" "$@"
  fi
}

# A folder the test user owns.
make_home() {
  mkdir -p "$1/.runtime"
  chmod 700 "$1/.runtime"
  if [ "$(id -u)" -eq 0 ]; then chown -R 65534:65534 "$1"; fi
}

# Like run_as_user, without a login session (no XDG_RUNTIME_DIR).
run_without_session() {
  local home=$1; shift
  local envs=(env -i PATH=/usr/bin:/bin HOME="$home" LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen)
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "${envs[@]}" "$@"
  else
    "${envs[@]}" "$@"
  fi
}

# The version every program of BIN shows: the release, and in a build from git
# "+git<date>.<commits>.<hash>"; all three show the same one (printed).
check_versions() {
  local home=$1 bin=$2
  local version="" out p
  for p in orvedit orvedit-cli zsksim; do
    out=$(run_as_user "$home" "$bin/$p" --version) || fail "$p --version failed"
    grep -Eq "^$p [0-9]+\.[0-9]+\.[0-9]+(\+git[0-9]{8}\.[0-9]+\.[0-9a-f]{4,})?$" <<<"$out" \
      || fail "unexpected version text of $p: $out"
    [ -z "$version" ] || [ "${out#"$p "}" = "$version" ] || fail "$p shows ${out#"$p "}, not $version"
    version=${out#"$p "}
  done
  echo "$version"
}

# orvedit-cli from BIN: new, generate, info; files go to WORK. The build's
# templates are stand-ins: generate says so and info shows it.
check_cli() {
  local home=$1 bin=$2 work=$3
  local out
  run_as_user "$home" "$bin/orvedit-cli" new --model lcd240 --floors 6 -o "$work/job.orv" \
    || fail "orvedit-cli new failed"
  out=$(run_as_user "$home" "$bin/orvedit-cli" generate "$work/job.orv" -o "$work/job.lfs") \
    || fail "orvedit-cli generate failed"
  # The C locale is an English one: the tool speaks English, as the editor would.
  grep -q "^Warning: Template .*/flash1.dat is a stand-in, the flash file is fit for the simulator only.$" \
    <<<"$out" || { echo "$out"; fail "generate does not warn of the stand-in template"; }
  out=$(run_as_user "$home" "$bin/orvedit-cli" info "$work/job.lfs") || fail "orvedit-cli info failed"
  grep -q "stand-in template flash1.dat" <<<"$out" || { echo "$out"; fail "info does not show the stand-in"; }
  [ -s "$work/job.lfs" ] || fail "no flash file written"
  grep -q "cc cc 01 a5" <<<"$(head -c 4 "$work/job.lfs" | od -An -tx1)" || fail "flash file without its header"
  run_as_user "$home" "$bin/orvedit-cli" info "$work/job.lfs" >/dev/null || fail "orvedit-cli info refused the flash file"
}
