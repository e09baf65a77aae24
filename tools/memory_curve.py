#!/usr/bin/python3
"""Memory over a long headless run: samples the game's resident memory (VmRSS from
/proc/PID/status, nothing preloaded into the game) while it plays, pairs each sample with
the frame the runner's state stream has reached, and prints the curve.

Usage:
  memory_curve.py [--csv OUT.csv] -- build/X/app/demon-sky --headless --bot --seed N \
      --frames 216000 --data-dir EMPTY_DIR
The script adds `--state-every 60 --state <temp file>` to the command. It prints RSS at every
game minute, RSS "after the first battle" (the last sample taken while the first battle's
final game-over screen is up, just before "play again" or "back" leaves it; the game then
still holds the battle it has just lost), RSS at the end
and the change between the two, and the peak. Linux only.

Resolution: the headless game plays an hour in a few seconds, so one sample covers a few game
seconds, and the state stream is written through a buffer, so a sample's frame can lag the
game by up to about three state lines (three game seconds)."""
import json
import os
import subprocess
import sys
import tempfile
import time

FPS = 60


def rss_kb(pid):
    try:
        with open('/proc/%d/status' % pid) as f:
            for line in f:
                if line.startswith('VmRSS:'):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def last_frame(path, hint):
    """Frame of the last complete state line, or `hint` when none is new."""
    try:
        with open(path, 'rb') as f:
            f.seek(0, 2)
            size = f.tell()
            f.seek(max(0, size - 8192))
            lines = f.read().splitlines()
    except OSError:
        return hint
    for raw in reversed(lines):
        try:
            return json.loads(raw)['frame']
        except (ValueError, KeyError):
            continue
    return hint


def first_battle_end(state_path):
    """(first frame, last frame) of the game-over screen that ends the first battle: the last
    stretch of state lines showing PopLoseLayer before the battle is left (another scene, or
    a new battle, seen as the map scrolling back to its start)."""
    prev_scene, prev_x, lose_from, lose_to = None, None, None, None
    with open(state_path) as f:
        for raw in f:
            try:
                d = json.loads(raw)
            except ValueError:
                continue
            scene = d.get('scene')
            x = (d.get('battle') or {}).get('mapX')
            left = prev_scene == 'battle' and (
                scene != 'battle' or (x is not None and prev_x is not None and x > prev_x + 100))
            if left and lose_to is not None:
                return lose_from, lose_to
            if scene == 'battle' and 'PopLoseLayer' in d.get('popups', []):
                if lose_to is None or d['frame'] - lose_to > 60:
                    lose_from = d['frame']
                lose_to = d['frame']
            prev_scene = scene
            prev_x = x if scene == 'battle' else None
    return None


def main(argv):
    csv_path = None
    if '--' not in argv:
        print(__doc__)
        return 2
    opts, cmd = argv[:argv.index('--')], argv[argv.index('--') + 1:]
    if opts[:1] == ['--csv']:
        csv_path = opts[1]
    tmp = tempfile.mkdtemp(prefix='memcurve-')
    state = os.path.join(tmp, 'state.jsonl')
    cmd = cmd + ['--state-every', '60', '--state', state]
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get('SDL_AUDIODRIVER', 'dummy'))
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    samples = []  # (frame, rss kB)
    frame = 0
    while proc.poll() is None:
        rss = rss_kb(proc.pid)
        if rss is None:
            break
        frame = last_frame(state, frame)
        samples.append((frame, rss))
        time.sleep(0.001)
    err = proc.communicate()[1].decode(errors='replace')
    if proc.returncode != 0:
        print('the game exited with %d:\n%s' % (proc.returncode, err[-2000:]))
        return 1
    if not samples:
        print('no sample taken')
        return 1
    if csv_path:
        with open(csv_path, 'w') as f:
            f.write('frame,rss_kb\n')
            for fr, r in samples:
                f.write('%d,%d\n' % (fr, r))

    def at(fr):
        after = [r for f_, r in samples if f_ >= fr]
        return after[0] if after else samples[-1][1]

    last = samples[-1][0]
    minutes = ['%d:%.1f' % (m, at(m * 60 * FPS) / 1024.0)
               for m in range(0, int(last / (60 * FPS)) + 1)]
    print('samples %d; RSS in MB at each game minute (minute:MB):' % len(samples))
    for i in range(0, len(minutes), 10):
        print('  ' + ' '.join(minutes[i:i + 10]))
    end = samples[-1][1]
    peak = max(r for _, r in samples)
    span = first_battle_end(state)
    if span is None:
        print('end %.1f MB, peak %.1f MB; the first battle did not end' % (end / 1024.0,
                                                                          peak / 1024.0))
        return 0
    # A sample labelled with the screen's last state line may already be past the switch
    # that follows it: only samples labelled before that line are surely on the screen.
    during = [r for f_, r in samples if span[0] <= f_ < span[1]]
    after = during[-1] if during else at(span[1])
    change = 100.0 * (end - after) / after
    print('first battle ends at game minute %.1f (game-over screen frames %d-%d): %.1f MB'
          % (span[1] / (60.0 * FPS), span[0], span[1], after / 1024.0))
    print('end (frame %d): %.1f MB, %+.1f %% of after-the-first-battle (%s 5 %%); peak %.1f MB'
          % (last, end / 1024.0, change, 'within' if abs(change) <= 5 else 'NOT within',
             peak / 1024.0))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
