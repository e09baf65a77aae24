#!/bin/sh
# Golden replays (docs/automation.md):
#   tools/golden.sh            build the test build and check every golden replay
#   tools/golden.sh regen      write tests/golden/*.jsonl anew from the current game;
#                              only when a rule changes on purpose; review `git diff` after
# BUILD_DIR picks another configured build (default build/test, as ./demonsky.sh test makes).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD_DIR:-$ROOT/build/test}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEMONSKY_WERROR=ON >/dev/null
fi
cmake --build "$BUILD" -j "${JOBS:-6}" --target demon-sky demonsky_tests
case "${1:-check}" in
check) ;;
regen) export DEMONSKY_GOLDEN_REGEN=1 ;;
*)
    echo "usage: $0 [check | regen]" >&2
    exit 2
    ;;
esac
cd "$ROOT"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$BUILD/tests/demonsky_tests" --gtest_filter='Replays/Golden.*'
