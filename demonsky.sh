#!/bin/sh
# One entry point for players and developers on Debian 12:
#   ./demonsky.sh play [game flags...]   install what is missing, build, run the game
#   ./demonsky.sh test [--sanitize]      install what is missing, build, run every test
set -eu

ROOT=$(cd "$(dirname "$0")" && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

PACKAGES="cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
nlohmann-json3-dev libpugixml-dev libgtest-dev libgmock-dev libbenchmark-dev python3"

install_missing() {
    missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing missing Debian packages:$missing"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
}

configure_and_build() {
    dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

cmd=${1:-play}
[ $# -gt 0 ] && shift

case "$cmd" in
play)
    install_missing
    configure_and_build "$ROOT/build/release" -DDEMONSKY_BUILD_TESTS=OFF -DDEMONSKY_BUILD_BENCH=OFF
    exec "$ROOT/build/release/app/demon-sky" "$@"
    ;;
test)
    install_missing
    if [ "${1:-}" = "--sanitize" ]; then
        dir="$ROOT/build/sanitize"
        configure_and_build "$dir" -DDEMONSKY_WERROR=ON -DDEMONSKY_SANITIZE=ON -DDEMONSKY_BUILD_BENCH=OFF
        export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    else
        dir="$ROOT/build/test"
        configure_and_build "$dir" -DDEMONSKY_WERROR=ON
    fi
    cd "$ROOT"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --test-dir "$dir" --output-on-failure -j "$JOBS"
    ;;
*)
    echo "usage: $0 play [game flags] | test [--sanitize]" >&2
    exit 2
    ;;
esac
