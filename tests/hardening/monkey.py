#!/usr/bin/env python3
"""Monkey input for the whole game under the sanitizers.

Random taps, drags, back keys and background/foreground switches, written as runner scripts
and played headless from the start of the game (logo, comic, menu and everything reachable
from it) and straight into each battle. Runs go on with fresh seeds until every screen seen
has had the requested game time, or the run budget is spent. Any sanitizer report, crash or
unexpected exit status fails the whole run.

    tests/hardening/monkey.py --binary build/asan/app/demon-sky [--minutes 10] [--runs 200]
                              [--jobs 4]

Screen time comes from the runner's state snapshots (`scene` plus the front pop-up), taken
every 30 frames. A few frames in each run are drawn for real (screenshots), the rest through
the runner's null renderer.
"""

import argparse
import collections
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

FRAMES_PER_RUN = 36000  # ten minutes at 60 frames a second
SNAP_EVERY = 30
W, H = 640, 960
REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
           "UndefinedBehaviorSanitizer")


def script_for(seed, frames):
    rnd = random.Random(seed)
    lines = ["seed %d" % seed]
    f = 1
    background = False
    while f < frames - 400:
        r = rnd.random()
        if background:
            # The game sits in the background for a while, then comes back.
            f += rnd.randint(20, 240)
            lines.append("%d foreground" % f)
            background = False
        elif r < 0.66:
            lines.append("%d tap %d %d" % (f, rnd.randint(0, W - 1), rnd.randint(0, H - 1)))
        elif r < 0.80:
            x, y = rnd.randint(0, W - 1), rnd.randint(0, H - 1)
            lines.append("%d down %d %d" % (f, x, y))
            for _ in range(rnd.randint(1, 8)):
                f += rnd.randint(1, 4)
                x = min(W - 1, max(0, x + rnd.randint(-120, 120)))
                y = min(H - 1, max(0, y + rnd.randint(-160, 160)))
                lines.append("%d move %d %d" % (f, x, y))
            f += rnd.randint(1, 4)
            lines.append("%d up %d %d" % (f, x, y))
        elif r < 0.85:
            lines.append("%d key back" % f)
        elif r < 0.88:
            lines.append("%d background" % f)
            background = True
        else:
            f += rnd.randint(30, 400)  # idle: timers, pop-up animations, the battle alone
            continue
        f += rnd.randint(2, 30)
    if background:
        lines.append("%d foreground" % (f + 1))
    return "\n".join(lines) + "\n"


def screen_of(snap):
    popups = snap.get("popups") or []
    top = popups[-1] if popups else None
    if isinstance(top, dict):
        top = top.get("class") or top.get("name")
    return snap.get("scene", "?") + ("/" + str(top) if top else "")


def one_run(binary, seed, start, work):
    run_dir = tempfile.mkdtemp(prefix="run-", dir=work)
    data = os.path.join(run_dir, "data")
    os.mkdir(data)
    script = os.path.join(run_dir, "script.txt")
    with open(script, "w") as fh:
        fh.write(script_for(seed, FRAMES_PER_RUN))
    state = os.path.join(run_dir, "state.jsonl")
    cmd = [binary, "--headless", "--seed", str(seed), "--data-dir", data, "--script", script,
           "--frames", str(FRAMES_PER_RUN), "--state", state, "--state-every", str(SNAP_EVERY)]
    if start:
        cmd += ["--start", start]
    for k in range(1, 4):  # a few frames through the real renderer
        cmd += ["--screenshot", "%d:%s" % (k * 9000, os.path.join(run_dir, "shot%d.png" % k))]
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=86",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=87",
               LSAN_OPTIONS="suppressions=" + os.path.join(os.path.dirname(__file__),
                                                             "lsan.supp"))
    proc = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, errors="replace")
    screens = collections.Counter()
    last_frame = 0
    if os.path.exists(state):
        with open(state) as fh:
            for line in fh:
                try:
                    snap = json.loads(line)
                except ValueError:
                    continue
                screens[screen_of(snap)] += SNAP_EVERY
                last_frame = max(last_frame, snap.get("frame", 0))
    reports = [l for l in proc.stderr.splitlines() if any(r in l for r in REPORTS)]
    # The game's non-fatal assertions are counted, not failures: they log and play goes on.
    asserts = collections.Counter(l.split("Assert failed:", 1)[1].strip()
                                  for l in proc.stderr.splitlines() if "Assert failed:" in l)
    return proc.returncode, last_frame, screens, reports, asserts, proc.stderr, run_dir


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--minutes", type=float, default=10)
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--keep", action="store_true", help="keep every run's files")
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    need = int(args.minutes * 60 * 60)
    work = tempfile.mkdtemp(prefix="demonsky-monkey-")
    total = collections.Counter()
    starts = [None, "battle:1", "battle:2", "battle:3"]
    failures = 0
    all_asserts = collections.Counter()
    runs = 0
    frames = 0
    # Runs go in waves of --jobs at once; the stop test is made after each wave.
    i = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        while i < args.runs:
            wave = list(range(i, min(args.runs, i + args.jobs)))
            i = wave[-1] + 1
            futures = [(k, pool.submit(one_run, args.binary, 1000 + k, starts[k % len(starts)],
                                       work)) for k in wave]
            for k, fut in futures:
                code, last, screens, reports, asserts, err, run_dir = fut.result()
                all_asserts.update(asserts)
                runs += 1
                frames += last
                total.update(screens)
                ok = code == 0 and not reports
                print("run %3d seed %d start %-9s exit %d frames %6d %s" %
                      (k, 1000 + k, starts[k % len(starts)] or "game", code, last,
                       "ok" if ok else "REPORT"), flush=True)
                if not ok:
                    failures += 1
                    print("\n".join(reports[:20] or err.splitlines()[-20:]))
                    print("  kept in", run_dir)
                elif not args.keep:
                    shutil.rmtree(run_dir, ignore_errors=True)
            # Enough once the menu, every battle and every pop-up seen so far have had their
            # time.
            if runs >= len(starts) * 2 and all(v >= need for k, v in total.items()
                                               if not k.startswith(("logo", "comic", "none"))):
                break
    print("\n%d runs, %d game frames (%.1f game minutes), %d with a report" %
          (runs, frames, frames / 3600.0, failures))
    print("game time per screen (scene/front pop-up):")
    for k, v in sorted(total.items(), key=lambda kv: -kv[1]):
        print("  %-40s %8d frames  %6.1f min" % (k, v, v / 3600.0))
    if all_asserts:
        print("non-fatal assertions raised (logged, play went on):")
        for k, v in all_asserts.most_common():
            print("  %6d  %s" % (v, k))
    if failures == 0 and args.keep is False:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
