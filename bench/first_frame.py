#!/usr/bin/python3
"""Start-up against the least an SDL program can do, measured in the same run.

Each round starts, one after the other:
  - bench/reference/FirstPresent (window, renderer, one present),
  - the game in its window (its first frame: the logo),
  - the game started in a battle (`--start battle:1`; its first battle frame),
and takes the time from starting the process to the present of that frame returning
(CLOCK_MONOTONIC, read by the programs themselves: the game through DEMONSKY_FRAME_LOG).
Each program starts after a short pause: whatever started right after the reference's exit
was measured 15-17 ms late, and the rounds always run the logo right after the reference. Prints the medians, the ratios to the reference per round and their range, and
the load average before and after.

Usage (a display is needed, e.g. Xvfb):
  DISPLAY=:15 bench/first_frame.py [--rounds N] BUILD_DIR
BUILD_DIR holds app/demon-sky and bench/first_present_reference (a build with benchmarks)."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

# Seconds each program waits for the display server and the machine to settle after the
# last one's exit.
SETTLE = 0.3


def run_reference(binary, env):
    time.sleep(SETTLE)
    start = time.monotonic() * 1e3
    p = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=60)
    for line in p.stderr.splitlines():
        if line.startswith('first-frame presented'):
            return float(line.split()[-1]) - start
    raise RuntimeError('the reference printed no time: ' + p.stderr)


def run_game(binary, env, extra, want_scene):
    time.sleep(SETTLE)
    with tempfile.TemporaryDirectory() as data:
        log = os.path.join(data, 'frames.log')
        env = dict(env, DEMONSKY_FRAME_LOG=log)
        start = time.monotonic() * 1e3
        subprocess.run([binary, '--frames', '12', '--data-dir', data] + extra, env=env,
                       capture_output=True, timeout=120)
        with open(log) as f:
            for line in f:
                _, step, scene, at, _ = line.split()
                if scene == want_scene:
                    return float(at) - start
    raise RuntimeError('no %s frame presented' % want_scene)


def main():
    args = sys.argv[1:]
    rounds = 7
    if len(args) >= 2 and args[0] == '--rounds':
        rounds = int(args[1])
        args = args[2:]
    if len(args) != 1 or not os.environ.get('DISPLAY'):
        sys.exit(__doc__)
    build = args[0]
    game = os.path.join(build, 'app', 'demon-sky')
    reference = os.path.join(build, 'bench', 'first_present_reference')
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get('SDL_AUDIODRIVER', 'dummy'))
    load_before = os.getloadavg()
    ref, logo, battle = [], [], []
    for _ in range(rounds):
        ref.append(run_reference(reference, env))
        logo.append(run_game(game, env, [], 'logo'))
        battle.append(run_game(game, env, ['--start', 'battle:1'], 'battle'))
    r = statistics.median(ref)
    print('reference first present: median %.1f ms (%s)' %
          (r, ' '.join('%.0f' % x for x in ref)))
    for name, xs in (('logo', logo), ('first battle frame', battle)):
        m = statistics.median(xs)
        ratios = [x / y for x, y in zip(xs, ref)]
        print('%s: median %.1f ms = %.2fx the reference (per round %.2f-%.2f: %s)' %
              (name, m, m / r, min(ratios), max(ratios), ' '.join('%.2f' % q for q in ratios)))
    print('load average (1, 5, 15 min): before %s, after %s' %
          ('/'.join('%.1f' % x for x in load_before), '/'.join('%.1f' % x for x in os.getloadavg())))


if __name__ == '__main__':
    main()
