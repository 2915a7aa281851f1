#!/usr/bin/env bash
# Whole processes of vectrana-tool on the largest drawing, each beside its floor in the same run:
# `path` and `check` as /usr/bin/time sees them (start to exit, peak resident memory), beside
# tool_floor, which links the same Qt libraries, reads the same file and splits its lines (for
# the check it also writes as many bytes as the matrix file holds); `path` beside path_peer,
# the same read and check searched by the Boost Graph Library, and beside path_peer_plain, the
# whole job in plain C++ and the Boost Graph Library. Medians of RUNS runs, taken
# in turn so that a drifting machine moves both alike.
#   bench/tool_process.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-7}"
bin="$(cd "$build/bin" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
drawing="$work/large.xy"
"$bin/make_large_drawing" "$drawing"
file_bytes=$(stat -c %s "$drawing")
bare_kb=$(/usr/bin/time -f %M "$bin/tool_floor" /dev/null 2>&1 >/dev/null | tail -1)

# One run: "seconds kilobytes" of the command.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
    cat "$work/time"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

compare() {
    local name="$1" floor_cmd="$2" goal="${GOAL:-3}" floor_name="${FLOOR_NAME:-floor}"
    shift 2
    : >"$work/a"
    : >"$work/b"
    for _ in $(seq "$runs"); do
        measure "$@" >>"$work/a"
        measure $floor_cmd >>"$work/b"
    done
    local at ak bt bk
    at=$(cut -d' ' -f1 "$work/a" | median)
    ak=$(cut -d' ' -f2 "$work/a" | median)
    bt=$(cut -d' ' -f1 "$work/b" | median)
    bk=$(cut -d' ' -f2 "$work/b" | median)
    awk -v n="$name" -v at="$at" -v ak="$ak" -v bt="$bt" -v bk="$bk" -v f="$file_bytes" \
        -v bare="$bare_kb" -v g="$goal" -v fn="$floor_name" -v mem="${MEMORY:-1}" 'BEGIN {
        printf "%-6s %7.3f s %6.1f MiB   %s %7.3f s %6.1f MiB   time %.2fx (goal <= %sx)", \
               n, at, ak / 1024, fn, bt, bk / 1024, at / (bt > 0 ? bt : 0.01), g
        if (mem) printf "   memory over a bare process %.2fx the file (goal <= 3x)", (ak - bare) * 1024 / f
        printf "\n"
    }'
}

echo "drawing: $file_bytes bytes; a bare process of the same libraries: $((bare_kb / 1024)) MiB"
compare path "$bin/tool_floor $drawing" "$bin/vectrana-tool" path "$drawing" N1 N32767
# The same search by the Boost Graph Library, in a process that reads and checks as path does.
if [ -x "$bin/path_peer" ]; then
    GOAL=0.8 FLOOR_NAME=peer MEMORY=0 compare path "$bin/path_peer $drawing N1 N32767" \
        "$bin/vectrana-tool" path "$drawing" N1 N32767
fi
# The whole job as a Boost Graph Library user would write it: plain C++ reading, no Qt.
if [ -x "$bin/path_peer_plain" ]; then
    GOAL=0.8 FLOOR_NAME=plain MEMORY=0 compare path "$bin/path_peer_plain $drawing N1 N32767" \
        "$bin/vectrana-tool" path "$drawing" N1 N32767
fi
"$bin/vectrana-tool" check "$drawing" >/dev/null 2>&1
matrix_bytes=$(stat -c %s "$work/large.mat")
compare check "$bin/tool_floor $drawing $work/floor.mat $matrix_bytes" \
    "$bin/vectrana-tool" check "$drawing"
