#!/bin/sh
# A game hour of autopilot play (216,000 frames at 1/60 s) in the headless runner: CPU time
# and peak memory. Targets: at most 3.6 s of CPU (1,000x real time) and 80 MB.
#   bench/game-hour.sh [path/to/demon-sky] [seed]
set -eu
BIN=${1:-"$(dirname "$0")/../build/release/app/demon-sky"}
SEED=${2:-7}
DATA=$(mktemp -d /tmp/demonsky-hour-XXXXXX)
trap 'rm -rf "$DATA"' EXIT
/usr/bin/time -o "$DATA/time.txt" -f "cpu %U s user + %S s system, peak memory %M KB, wall %e s" \
    "$BIN" --headless --seed "$SEED" --bot --frames 216000 --data-dir "$DATA" \
    --state "$DATA/end.json" >/dev/null 2>&1
cat "$DATA/time.txt"
echo "end state: $(head -c 300 "$DATA/end.json")"
