#!/usr/bin/env bash
# Runs fuzz targets one after another: fuzz/run.sh <build folder> <seconds> <target>...
# Each keeps its corpus in <build>/corpus/<target> and writes what it finds to
# <build>/artifacts/<target>/. A fuzz/<target>.dict is used as the target's dictionary,
# a fuzz/<target>.options adds libFuzzer flags (one a line, e.g. -max_len for long inputs).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
seconds="${2:?seconds per target}"
shift 2
for target in "$@"; do
    mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
    dict=()
    [[ -f "$here/$target.dict" ]] && dict=(-dict="$here/$target.dict")
    [[ -f "$here/$target.options" ]] && mapfile -t -O "${#dict[@]}" dict <"$here/$target.options"
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${dict[@]}" \
        -artifact_prefix="$build/artifacts/$target/" "$build/corpus/$target" \
        >"$build/artifacts/$target/log.txt" 2>&1
    echo "$target: exit $? ($(grep -c . "$build/artifacts/$target/log.txt") log lines)"
done
