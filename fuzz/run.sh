#!/bin/sh
# Fuzzes the model's four parsers with libFuzzer, AddressSanitizer and UBSan.
#   fuzz/run.sh [SECONDS] [TARGET...]
# Builds with clang into $BRIVON_FUZZ_BUILD (default build/fuzz), replays the
# seeds and the inputs kept in fuzz/regressions/, then runs each target (sequence_file,
# change_table, time_text, program_decoder; all by default) for SECONDS (default 60), one
# after the other, and prints its figures as a markdown table.
# Fails on any crash, sanitizer report, leak, broken invariant, input that
# takes more than 100 ms of CPU time, or input that hangs for 10 s.
# The input that failed is left in $BRIVON_FUZZ_BUILD/artifacts/TARGET/; the
# grown corpora stay in $BRIVON_FUZZ_BUILD/corpus/TARGET/ for the next run.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-sequence_file change_table time_text program_decoder}
build=${BRIVON_FUZZ_BUILD:-build/fuzz}

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 >/dev/null
"$build/fuzz_regressions" --gtest_brief=1

max_len() {
    case "$1" in
        sequence_file) echo 16384 ;;  # lines end at 255 characters; room for dozens of them
        change_table) echo 16384 ;;   # rows are short; room for hundreds of them
        time_text) echo 512 ;;        # a text field's worth
        program_decoder) echo 1100 ;; # well past the 127 bytes a device takes, and past 255 steps
    esac
}

failed=0
table="| target | executions | exec/s | cov | ft | corpus (inputs/size) | seconds | peak RSS MB |
|---|---|---|---|---|---|---|---|"
for target in $targets; do
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    log="$build/$target.log"
    mkdir -p "$corpus" "$artifacts"
    rm -f "$artifacts"/*
    dict=""
    [ -f "fuzz/dict/$target.dict" ] && dict="-dict=fuzz/dict/$target.dict"
    echo "fuzzing $target for $seconds s (log: $log)"
    status=0
    started=$(date +%s)
    # The target itself aborts on any input slower than 100 ms of CPU time.
    # libFuzzer's own timeout counts wall-clock seconds, which a machine
    # shared with other jobs can stretch past 1 s for the fastest input, so
    # it is left to catch hangs only.
    "$build/fuzz_$target" "$corpus" "fuzz/seeds/$target" $dict \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len="$(max_len "$target")" -use_value_profile=1 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" >"$log" 2>&1 || status=$?
    elapsed=$(($(date +%s) - started))
    if [ "$status" -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
        echo "FAILED: $target (exit status $status); inputs in $artifacts:" >&2
        ls "$artifacts" >&2
        grep -E '==fuzz==|ERROR|SUMMARY|runtime error|Slowest unit' "$log" | head -20 >&2
        failed=1
    fi
    row=$(awk -v target="$target" -v secs="$elapsed" '
        /DONE|pulse|NEW|REDUCE|INITED/ { for (i = 1; i < NF; i++) {
            if ($i == "cov:") cov = $(i + 1); if ($i == "ft:") ft = $(i + 1); if ($i == "corp:") corp = $(i + 1) } }
        /stat::number_of_executed_units:/ { runs = $2 }
        /stat::average_exec_per_sec:/ { rate = $2 }
        /stat::peak_rss_mb:/ { rss = $2 }
        END { printf "| %s | %s | %s | %s | %s | %s | %s | %s |", target, runs, rate, cov, ft, corp, secs, rss }' "$log")
    table="$table
$row"
done
echo
echo "$table"
exit "$failed"
