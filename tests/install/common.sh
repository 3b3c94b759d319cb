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

# orvedit-cli from BIN: --version, new, generate, info; files go to WORK.
check_cli() {
  local home=$1 bin=$2 work=$3
  local out
  out=$(run_as_user "$home" "$bin/orvedit-cli" --version) || fail "orvedit-cli --version failed"
  echo "$out"
  grep -q "^orvedit-cli [0-9]" <<<"$out" || fail "unexpected version text: $out"
  run_as_user "$home" "$bin/orvedit-cli" new --model lcd240 --floors 6 -o "$work/job.orv" \
    || fail "orvedit-cli new failed"
  run_as_user "$home" "$bin/orvedit-cli" generate "$work/job.orv" -o "$work/job.lfs" \
    || fail "orvedit-cli generate failed"
  [ -s "$work/job.lfs" ] || fail "no flash file written"
  grep -q "cc cc 01 a5" <<<"$(head -c 4 "$work/job.lfs" | od -An -tx1)" || fail "flash file without its header"
  run_as_user "$home" "$bin/orvedit-cli" info "$work/job.lfs" >/dev/null || fail "orvedit-cli info refused the flash file"
}
