#!/bin/sh
# One entry point for players and developers on Debian 12:
#   ./demonsky.sh play [game flags...]   install what is missing, build, run the game
#   ./demonsky.sh test [--sanitize]      install what is missing, build, run every test
#                                        (--sanitize: ASan + UBSan, without optional packages)
#   ./demonsky.sh web                    install what is missing, build the browser build
#   ./demonsky.sh fuzz [mode]            install clang-14 if missing, run tests/fuzz/run.sh
set -eu

ROOT=$(cd "$(dirname "$0")" && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# What the game itself builds with; the tests and benchmarks add theirs (see `test`), so a
# player's machine gets no test libraries.
PACKAGES="cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
nlohmann-json3-dev libpugixml-dev python3"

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

# Configure and build one of CMakePresets.json's presets (release, test, sanitize, web) in
# build/<preset>; extra arguments go to the configure step.
configure_and_build() {
    preset=$1
    shift
    (cd "$ROOT" && cmake --preset "$preset" "$@" >/dev/null && cmake --build --preset "$preset" -j "$JOBS")
}

cmd=${1:-play}
[ $# -gt 0 ] && shift

case "$cmd" in
play)
    install_missing
    configure_and_build release
    exec "$ROOT/build/release/app/demon-sky" "$@"
    ;;
test)
    # libstb-dev (headers only) lets the suite hold the browser's text and pictures to the
    # desktop's, so the README's test command runs every test.
    PACKAGES="$PACKAGES libgtest-dev libgmock-dev libbenchmark-dev libstb-dev"
    install_missing
    preset=test
    # The sanitize preset is also the bare machine's build: every optional package is left
    # out (DEMONSKY_OPTIONAL_MEDIA=OFF), as if it were not installed, so CI proves that build
    # stays -Werror clean.
    [ "${1:-}" = "--sanitize" ] && preset=sanitize
    configure_and_build "$preset"
    # The test preset sets the SDL drivers (and, sanitized, the ASan and UBSan options).
    cd "$ROOT"
    ctest --preset "$preset" -j "$JOBS"
    ;;
web)
    # The browser build (docs in README): emscripten from Debian, no downloads at build time.
    # Output: build/web/ (docs/web.md lists the files); serve it with
    #   python3 -m http.server --bind 127.0.0.1 --directory build/web 8000
    PACKAGES="cmake make emscripten libstb-dev nlohmann-json3-dev ffmpeg python3-pil"
    install_missing
    # Debian's emcc links need node's system modules; its scripts need Debian's python.
    export NODE_PATH=/usr/share/nodejs
    export EMSDK_PYTHON=/usr/bin/python3
    configure_and_build web "$@"
    /usr/bin/python3 "$ROOT/web/package.py" --res "$ROOT/res" --obj "$ROOT/build/webasm/web" \
        --web "$ROOT/web" --out "$ROOT/build/web"
    echo "Browser build in $ROOT/build/web"
    ;;
fuzz)
    # The loaders' libFuzzer targets (docs/reliability.md); clang-14 brings libFuzzer.
    PACKAGES="cmake make clang-14 nlohmann-json3-dev libpugixml-dev libsdl2-dev libsdl2-image-dev
        libsdl2-mixer-dev libsdl2-ttf-dev"
    install_missing
    [ $# -eq 0 ] && set -- ci
    exec "$ROOT/tests/fuzz/run.sh" "$@"
    ;;
*)
    echo "usage: $0 play [game flags] | test [--sanitize] | web | fuzz [ci|long|build]" >&2
    exit 2
    ;;
esac
