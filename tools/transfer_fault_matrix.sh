#!/usr/bin/env bash
# The transfer on a damaged line: `orvedit-cli send` of a generated flash file to
# zsksim with bytes damaged and lost in both directions, RUNS times per rate.
# Prints per rate the successes, the times of the successful runs (mean, max,
# mean relative to the first rate) and the successes whose received file differs
# from the one sent (must always be 0).
#
#   tools/transfer_fault_matrix.sh [RUNS] [RATE ...]
#
# RUNS   runs per rate (default 10)
# RATE   share of bytes damaged and, as much again, lost (default 0 0.0003 0.001 0.003)
# Env:   BUILD_DIR (default ./build), BAUD (default 921600; zsksim paces at it),
#        GRID=1 runs every damage rate with every loss rate instead of equal pairs.
# Not run by CI (about twenty minutes with the defaults; 0.003 fails slowly).
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
BIN=$BUILD_DIR/bin
BAUD=${BAUD:-921600}
RUNS=${1:-10}
shift || true
RATES=("$@")
((${#RATES[@]})) || RATES=(0 0.0003 0.001 0.003)

for f in orvedit-cli zsksim; do
    [[ -x $BIN/$f ]] || { echo "transfer_fault_matrix: $BIN/$f is missing (build first)" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/orv-faultmatrix.XXXXXX)
export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
SIM_PID=
cleanup() {
    [[ -n $SIM_PID ]] && kill "$SIM_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# A program folder of its own: the command-line tool, the transfer library, the
# simulator and the templates (a rebuild while it runs changes nothing), the line speed.
PROG=$WORK/prog
mkdir -p "$PROG"
cp -P "$BIN"/orvedit-cli "$BIN"/zsksim "$BIN"/libkerneldll.so* "$BIN"/*.dat "$BIN"/*.fnt "$PROG"/ 2>/dev/null
export LD_LIBRARY_PATH=$PROG${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
printf '[BINFILE]\r\nBAUDRATE=%s\r\n' "$BAUD" >"$PROG/orvedit.ini"
"$PROG/orvedit-cli" new --model vfd128 -o "$WORK/p.orv" >/dev/null || exit 2
"$PROG/orvedit-cli" generate "$WORK/p.orv" -o "$WORK/p.lfs" >/dev/null || exit 2
SIZE=$(stat -c %s "$WORK/p.lfs")

# One run: prints "<exit code> <seconds> <same|different|->".
run_once() {
    local damage=$1 loss=$2 out=$WORK/out fifo=$WORK/sim.out
    rm -rf "$out" "$fifo"
    mkdir -p "$out"
    "$PROG/zsksim" --dir "$out" --baud "$BAUD" --speed 1000 --corrupt "$damage" --drop "$loss" >"$fifo" 2>&1 &
    SIM_PID=$!
    local pty= i
    for ((i = 0; i < 100; i++)); do
        pty=$(sed -n 's/^PTY //p' "$fifo" 2>/dev/null | head -1)
        [[ -n $pty ]] && break
        sleep 0.05
    done
    local start end code same=-
    start=$(date +%s%N)
    timeout 600 "$PROG/orvedit-cli" send "$WORK/p.lfs" --port "$pty" >"$WORK/send.out" 2>&1
    code=$?
    end=$(date +%s%N)
    if ((code == 0)); then
        sleep 0.2
        cmp -s "$WORK/p.lfs" "$out/orvdisa.lfs" && same=same || same=different
    fi
    kill "$SIM_PID" 2>/dev/null
    wait "$SIM_PID" 2>/dev/null
    SIM_PID=
    echo "$code $(((end - start) / 1000000)) $same"
}

pairs=()
if [[ ${GRID:-0} == 1 ]]; then
    for d in "${RATES[@]}"; do for l in "${RATES[@]}"; do pairs+=("$d $l"); done; done
else
    for r in "${RATES[@]}"; do pairs+=("$r $r"); done
fi

echo "file $SIZE bytes, $BAUD baud, $RUNS runs per line; damage and loss apply to both directions"
printf '%-8s %-8s %9s %9s %9s %9s %10s  %s\n' damage loss success mean_s max_s vs_clean wrong_file failures
clean_mean=
for pair in "${pairs[@]}"; do
    read -r damage loss <<<"$pair"
    ok=0 wrong=0 sum=0 max=0 fails=()
    for ((n = 1; n <= RUNS; n++)); do
        run_once "$damage" "$loss" >"$WORK/result"
        read -r code ms same <"$WORK/result"
        if ((code == 0)); then
            ok=$((ok + 1))
            sum=$((sum + ms))
            ((ms > max)) && max=$ms
            [[ $same == same ]] || wrong=$((wrong + 1))
        else
            fails+=("$(grep -m1 'orvedit-cli send' "$WORK/send.out" | sed 's/^orvedit-cli send: //' | cut -c1-70)")
        fi
    done
    mean=- ratio=-
    if ((ok > 0)); then
        mean_ms=$((sum / ok))
        [[ -z $clean_mean ]] && clean_mean=$mean_ms
        mean=$(awk -v m="$mean_ms" 'BEGIN { printf "%.2f", m / 1000 }')
        ratio=$(awk -v m="$mean_ms" -v c="$clean_mean" 'BEGIN { printf "%.2f", m / c }')
    fi
    printf '%-8s %-8s %6d/%-2d %9s %9s %9s %10d  %s\n' "$damage" "$loss" "$ok" "$RUNS" "$mean" \
        "$(awk -v m="$max" 'BEGIN { printf "%.2f", m / 1000 }')" "$ratio" \
        "$wrong" "$(printf '%s | ' "${fails[@]}" | sed 's/ | $//')"
done
