#!/usr/bin/env bash
# replay FUZZER CORPUS: runs every committed input once.
# fuzz FUZZER CORPUS SECONDS MAX_LEN: mutates a copy of the corpus, inputs up to MAX_LEN bytes,
# for a bounded time, so the committed corpus never changes; a failing input is printed in hex to be kept as a regression case.
set -euo pipefail
mode=$1 fuzzer=$2 corpus=$3
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
case $mode in
replay)
    mapfile -t inputs < <(find "$corpus" -type f | sort)
    exec "$fuzzer" "${inputs[@]}"
    ;;
fuzz)
    seconds=$4 max_len=${5:-64}
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/corpus" "$work/artifacts"
    cp "$corpus"/* "$work/corpus/"
    # One worker: CI has two cores and other stages may share them.
    status=0
    "$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" || status=$?
    for artifact in "$work"/artifacts/*; do
        [ -e "$artifact" ] || continue
        echo "failing input $(basename "$artifact"):"
        od -An -tx1 -v "$artifact"
    done
    exit $status
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
