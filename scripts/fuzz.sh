#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with ASan/UBSan (clang) and runs each one.
# Usage: scripts/fuzz.sh [seconds per target, default 600] [target name filter] [CPU list]
#   With a CPU list (e.g. 0,1 or 2-3) the targets run in parallel, each pinned to one
#   of those CPUs (taskset), as many at once as CPUs are listed; without one they run
#   one after another.
# Seeds: fuzz/corpus/<target>; the growing corpus: build-fuzz/corpus/<target>;
# crashes, time-outs and leaks: build-fuzz/findings/<target>/; logs: build-fuzz/logs/.
# The targets' temporary files live in a folder of this run in /dev/shm (or in
# build-fuzz/tmp), removed afterwards.
# Extra libFuzzer options: ORV_FUZZ_ARGS (e.g. "-fork=1 -ignore_timeouts=1"); the
# time-out of one input in seconds: ORV_FUZZ_TIMEOUT (default 25). fuzz/lsan.supp
# names the leaks of system libraries that are not ours.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-600}
filter=${2:-}
cpus=${3:-}
bash scripts/deps.sh
if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1 \
   || ! command -v taskset >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends clang libclang-rt-14-dev util-linux
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORV_BUILD_FUZZ=ON -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined"
targets=$(ls fuzz/fuzz_*.cpp | xargs -n1 basename | sed 's/\.cpp$//' | grep -- "${filter}" || true)
[ -n "$targets" ] || { echo "no fuzz target matches \"$filter\"" >&2; exit 2; }
# shellcheck disable=SC2086
cmake --build build-fuzz -j"$(nproc)" --target orv_runtime_files $targets

root=$PWD/build-fuzz
mkdir -p "$root/logs"
# The targets write small files and sync them: a memory file system keeps that fast.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  tmproot=$(mktemp -d /dev/shm/orv-fuzz.XXXXXX)
else
  tmproot=$root/tmp
  mkdir -p "$tmproot"
fi
trap 'rm -rf "$tmproot"' EXIT

run_one() { # target [cpu]
  local t=$1 cpu=${2:-}
  local corpus=$root/corpus/$t findings=$root/findings/$t tmp=$tmproot/$t
  mkdir -p "$corpus" "$findings"
  rm -rf "$tmp" && mkdir -p "$tmp"
  [ -d "fuzz/corpus/$t" ] && cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  local maxlen=262144
  [ "$t" = fuzz_settings ] && maxlen=65536
  local pin=()
  [ -n "$cpu" ] && pin=(taskset -c "$cpu")
  # shellcheck disable=SC2086
  TMPDIR=$tmp QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp "${pin[@]}" "$root/fuzz/bin/$t" -max_total_time="$secs" \
    -print_final_stats=1 -timeout="${ORV_FUZZ_TIMEOUT:-25}" -max_len="$maxlen" -artifact_prefix="$findings/" \
    ${ORV_FUZZ_ARGS:-} "$corpus" >"$root/logs/$t.log" 2>&1 || true
  rm -rf "$tmp"
}

summary() { # target
  local t=$1
  echo "== $t (${secs}s$( [ -n "${2:-}" ] && echo ", CPU $2"))"
  grep -E '^#[0-9]+.*(DONE|cov:)|^stat::|^Done |ERROR|SUMMARY|^artifact_prefix|Test unit written' "$root/logs/$t.log" \
    | grep -vE '(NEW|REDUCE|pulse)  ' | tail -n 14
  echo "   corpus: $(ls "$root/corpus/$t" | wc -l) files, $(du -sh "$root/corpus/$t" | cut -f1);" \
       "findings: $(ls "$root/findings/$t" | wc -l)"
}

if [ -z "$cpus" ]; then
  for t in $targets; do
    echo "== $t for ${secs}s"
    run_one "$t"
    summary "$t"
  done
  exit 0
fi

# Parallel: one target per listed CPU at a time.
cpu_list=()
for part in ${cpus//,/ }; do
  if [[ $part == *-* ]]; then
    for ((c = ${part%-*}; c <= ${part#*-}; c++)); do cpu_list+=("$c"); done
  else
    cpu_list+=("$part")
  fi
done
declare -A busy=()   # cpu -> pid
declare -A running=() # pid -> "target cpu"
for t in $targets; do
  while :; do
    free=""
    for c in "${cpu_list[@]}"; do [ -z "${busy[$c]:-}" ] && { free=$c; break; }; done
    [ -n "$free" ] && break
    wait -n -p done_pid || true
    read -r dt dc <<<"${running[$done_pid]}"
    summary "$dt" "$dc"
    unset "busy[$dc]" "running[$done_pid]"
  done
  echo "== $t for ${secs}s on CPU $free"
  run_one "$t" "$free" &
  busy[$free]=$!
  running[$!]="$t $free"
done
while [ ${#running[@]} -gt 0 ]; do
  wait -n -p done_pid || true
  read -r dt dc <<<"${running[$done_pid]}"
  summary "$dt" "$dc"
  unset "busy[$dc]" "running[$done_pid]"
done
