#!/bin/sh
# The fuzz stage: libFuzzer targets for every loader under ASan + UBSan (clang-14).
#   tests/fuzz/run.sh build           configure and build the targets in build/fuzz
#   tests/fuzz/run.sh ci [seconds]    build, then run every target at once for `seconds`
#                                     (default 15); fails on any finding. Under 3 minutes.
#   tests/fuzz/run.sh long [seconds]  the same for `seconds` each (default 600), with logs
#                                     and a table of executions in build/fuzz/report.txt
#   tests/fuzz/run.sh one TARGET [seconds] [libFuzzer flags...]
# Corpora start from res/ and the unit-test fixtures and grow in build/fuzz/corpus/; a
# crashing input lands in build/fuzz/findings/ (replay: build/fuzz/fuzz_TARGET FILE).
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${DEMONSKY_FUZZ_DIR:-$ROOT/build/fuzz}
JOBS=$(nproc 2>/dev/null || echo 4)
TARGETS="records settings layout armature particles bmfont picture sound"

build() {
    CC=clang-14 CXX=clang++-14 cmake -S "$ROOT/tests/fuzz" -B "$OUT" -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build "$OUT" -j "$JOBS" >/dev/null
    [ -x "$OUT/fuzz_script" ] && TARGETS="$TARGETS script"
    return 0
}

# Seeds: the shipped files of each kind and the unit-test fixtures.
seed() {
    c="$OUT/corpus"
    for t in $TARGETS; do mkdir -p "$c/$t"; done
    i=0
    # Record files carry a leading byte that picks the table, in the order fuzz_records uses.
    for n in 12DiamondModel 10EnemyModel 9GoldModel 11PlayerModel 9RoleModel 10ToolsModel; do
        f="$ROOT/res/data/$n.qzm"
        [ -f "$f" ] && { printf "\\$(printf %03o $i)" | cat - "$f" >"$c/records/seed-$n"; }
        i=$((i + 1))
    done
    printf 'music=1\neffects=0\n' >"$c/settings/seed-1"
    printf 'a=2147483647\nb=-2147483648\n' >"$c/settings/seed-2"
    for f in $(find "$ROOT/res" "$ROOT/tests/fixtures" -name '*.ExportJson'); do
        kind=layout
        grep -q '"armature"' "$f" && kind=armature
        cp "$f" "$c/$kind/seed-$(basename "$(dirname "$f")")-$(basename "$f")"
    done
    for f in $(find "$ROOT/res" "$ROOT/tests/fixtures" -name '*.plist'); do cp "$f" "$c/particles/seed-$(basename "$f")"; done
    for f in $(find "$ROOT/res" "$ROOT/tests/fixtures" -name '*.fnt'); do cp "$f" "$c/bmfont/seed-$(basename "$f")"; done
    # Pictures and sounds carry a leading byte that picks the name they are saved under, in
    # the order fuzz_picture and fuzz_sound use: the smaller shipped pictures as .png, the
    # test sounds as .wav and .mp3.
    for f in $(find "$ROOT/res" "$ROOT/tests/fixtures" -name '*.png' -size -6k | sort | head -24); do
        printf '\000' | cat - "$f" >"$c/picture/seed-$(basename "$(dirname "$f")")-$(basename "$f")"
    done
    printf '\000' | cat - "$ROOT/tests/fixtures/media/beep.wav" >"$c/sound/seed-beep.wav"
    printf '\002' | cat - "$ROOT/tests/fixtures/media/tune.mp3" >"$c/sound/seed-tune.mp3"
    if [ -d "$ROOT/tests/fuzz/seeds/script" ] && [ -d "$c/script" ]; then cp "$ROOT"/tests/fuzz/seeds/script/* "$c/script/"; fi
    # A whole purchase journal (first byte 6), recovered as at start-up.
    cp "$ROOT"/tests/fuzz/seeds/records/* "$c/records/"
    return 0
}

dict_of() {
    case $1 in
    layout) echo "$ROOT/tests/fuzz/dict/layout.dict" ;;
    armature) echo "$ROOT/tests/fuzz/dict/armature.dict" ;;
    particles) echo "$ROOT/tests/fuzz/dict/plist.dict" ;;
    bmfont) echo "$ROOT/tests/fuzz/dict/bmfont.dict" ;;
    settings) echo "$ROOT/tests/fuzz/dict/settings.dict" ;;
    picture) echo "$ROOT/tests/fuzz/dict/picture.dict" ;;
    sound) echo "$ROOT/tests/fuzz/dict/sound.dict" ;;
    script) [ -f "$ROOT/tests/fuzz/dict/script.dict" ] && echo "$ROOT/tests/fuzz/dict/script.dict" ;;
    esac
    return 0
}

run_one() {  # target seconds [flags...]
    t=$1
    secs=$2
    shift 2
    mkdir -p "$OUT/findings/$t" "$OUT/logs"
    d=$(dict_of "$t")
    set -- -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$OUT/findings/$t/" -print_final_stats=1 "$@"
    [ -n "$d" ] && set -- -dict="$d" "$@"
    SDL_VIDEODRIVER=dummy ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$OUT/fuzz_$t" "$@" "$OUT/corpus/$t" >"$OUT/logs/$t.log" 2>&1
}

run_all() {  # seconds
    pids=""
    for t in $TARGETS; do
        run_one "$t" "$1" &
        pids="$pids $!"
    done
    failed=0
    for p in $pids; do wait "$p" || failed=1; done
    report
    for t in $TARGETS; do
        if ! grep -q "Done [0-9]* runs" "$OUT/logs/$t.log"; then
            echo "fuzz_$t: FINDING (see $OUT/logs/$t.log, inputs in $OUT/findings/$t/)"
            failed=1
        fi
    done
    return $failed
}

report() {
    {
        printf '%-10s %12s %10s %8s %s\n' target executions exec/s corpus result
        for t in $TARGETS; do
            log="$OUT/logs/$t.log"
            runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
            rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
            corpus=$(ls "$OUT/corpus/$t" | wc -l)
            result=clean
            grep -q "Done [0-9]* runs" "$log" || result=FINDING
            printf '%-10s %12s %10s %8s %s\n' "$t" "${runs:-?}" "${rate:-?}" "$corpus" "$result"
        done
    } | tee "$OUT/report.txt"
}

cmd=${1:-ci}
[ $# -gt 0 ] && shift
case "$cmd" in
build) build ;;
ci)
    build
    seed
    run_all "${1:-15}"
    ;;
long)
    build
    seed
    run_all "${1:-600}"
    ;;
one)
    build
    seed
    t=$1
    shift
    secs=${1:-60}
    [ $# -gt 0 ] && shift
    run_one "$t" "$secs" "$@" || { tail -40 "$OUT/logs/$t.log"; exit 1; }
    tail -12 "$OUT/logs/$t.log"
    ;;
*)
    echo "usage: $0 build | ci [seconds] | long [seconds] | one TARGET [seconds] [flags]" >&2
    exit 2
    ;;
esac
