#!/usr/bin/python3
"""Packs the browser build into a folder of static files (./demonsky.sh web runs it).

  package.py --res res --obj build/web-obj --web web --out build/web

- res/ is split in four data packages (web/packages.txt): `first` (the logo), `comic`,
  `battle` (the menu and a first battle) and `late` (the rest), which the page downloads one
  after the other behind the logo.
- Sounds go to the browser as Ogg Opus made by ffmpeg from res/'s WAV and MP3 (the desktop
  keeps its files); the page asks for the .ogg beside the name the game uses.
- Every file but the page and its worker is named by its content hash (cached for good by
  any host), the page gets the names, the worker the list; each compressible file gets a
  gzip twin (.gz) for hosts that serve precompressed files.
- Icons for the manifest are scaled from the game's icon.
"""
import argparse
import fnmatch
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

from PIL import Image

PACKAGER = '/usr/share/emscripten/tools/file_packager.py'
SOUNDS = ('.wav', '.mp3')
# 48 kbit/s Opus: past what a phone speaker shows, a few times smaller than MP3 or WAV.
OPUS_KBPS = 48


def sha(path):
    h = hashlib.sha256()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 20), b''):
            h.update(block)
    return h.hexdigest()


GROUPS = ('first', 'comic', 'battle', 'late')
FALLBACK = 'late'  # where a file no pattern names goes


def sections(path):
    """{group: [patterns]} from web/packages.txt."""
    out, group = {g: [] for g in GROUPS}, None
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            if line.startswith('[') and line.endswith(']'):
                group = line[1:-1]
                if group not in out:
                    sys.exit(f'{path}: unknown package [{group}]')
            elif group is None:
                sys.exit(f'{path}: a pattern before the first [package]')
            else:
                out[group].append(line.lower())
    return out


def to_opus(src, dst, cache):
    """Ogg Opus of `src`, cached by the source's hash and the rate (ffmpeg is slow)."""
    kbps = OPUS_KBPS
    key = os.path.join(cache, f'{sha(src)}-{kbps}k.ogg')
    if not os.path.exists(key):
        tmp = key + '.tmp.ogg'
        subprocess.run(['ffmpeg', '-nostdin', '-loglevel', 'error', '-y', '-i', src, '-map_metadata',
                        '-1', '-c:a', 'libopus', '-b:a', f'{kbps}k', tmp], check=True)
        os.replace(tmp, key)
    shutil.copyfile(key, dst)


def stage(res, groups, stage_dir, cache):
    """Copies res/ into stage/GROUP/, sounds as Opus."""
    shutil.rmtree(stage_dir, ignore_errors=True)
    counts = {g: 0 for g in GROUPS}
    placed = {}
    for top, _, files in os.walk(res):
        for name in sorted(files):
            src = os.path.join(top, name)
            rel = os.path.relpath(src, res).replace(os.sep, '/')
            group = next((g for g in GROUPS
                          if any(fnmatch.fnmatch(rel.lower(), p) for p in groups[g])), FALLBACK)
            stem, ext = os.path.splitext(rel)
            dst = os.path.join(stage_dir, group, stem + '.ogg' if ext.lower() in SOUNDS else rel)
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            if ext.lower() in SOUNDS:
                to_opus(src, dst, cache)
            else:
                shutil.copyfile(src, dst)
            counts[group] += 1
            placed[rel] = group
    split_armatures(placed)
    return counts


def split_armatures(placed):
    """Stops the build when an armature and its pictures would arrive in different packages:
    the game checks one file to know whether an armature is in (app/web/main.cpp)."""
    for rel, group in placed.items():
        m = re.fullmatch(r'(data/guge/[^/]+)\.exportjson', rel.lower())
        if not m:
            continue
        apart = [r for r, g in placed.items()
                 if r.lower().startswith(m.group(1) + '/') and g != group]
        if apart:
            sys.exit(f'web/packages.txt: {rel} is in `{group}` but {apart[0]} is in '
                     f'`{placed[apart[0]]}`; an armature and its pictures go together')


def pack(stage_dir, group, obj):
    data = os.path.join(obj, group + '.data')
    js = os.path.join(obj, group + '.js')
    env = dict(os.environ, EMSDK_PYTHON='/usr/bin/python3')
    subprocess.run([sys.executable, PACKAGER, data, '--preload',
                    os.path.join(stage_dir, group) + '@/res', '--js-output=' + js],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    return data, js


def hashed(src, out, name):
    stem, ext = os.path.splitext(name)
    final = f'{stem}.{sha(src)[:10]}{ext}'
    shutil.copyfile(src, os.path.join(out, final))
    return final


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--res', required=True)
    ap.add_argument('--obj', required=True)
    ap.add_argument('--web', required=True)
    ap.add_argument('--out', required=True)
    a = ap.parse_args()

    cache = os.path.join(a.obj, 'sound-cache')
    os.makedirs(cache, exist_ok=True)
    stage_dir = os.path.join(a.obj, 'stage')
    counts = stage(a.res, sections(os.path.join(a.web, 'packages.txt')), stage_dir, cache)
    shutil.rmtree(a.out, ignore_errors=True)
    os.makedirs(a.out)

    files, sizes = {}, {}
    for group in GROUPS:
        data, js = pack(stage_dir, group, a.obj)
        sizes[group] = os.path.getsize(data)  # the page's progress bars and its look-ahead
        files[group + '.data'] = hashed(data, a.out, group + '.data')
        files[group + '.js'] = hashed(js, a.out, group + '.js')
    files['index.js'] = hashed(os.path.join(a.obj, 'index.js'), a.out, 'index.js')
    files['index.wasm'] = hashed(os.path.join(a.obj, 'index.wasm'), a.out, 'index.wasm')

    icon = Image.open(os.path.join(a.res, 'data/imgs/app_icon.png')).convert('RGBA')
    for size in (192, 512):
        tmp = os.path.join(a.obj, f'icon-{size}.png')
        icon.resize((size, size), Image.LANCZOS).save(tmp, optimize=True)
        files[f'icon-{size}.png'] = hashed(tmp, a.out, f'icon-{size}.png')

    with open(os.path.join(a.web, 'manifest.webmanifest')) as f:
        manifest = json.load(f)
    manifest['icons'] = [{'src': files[f'icon-{s}.png'], 'sizes': f'{s}x{s}', 'type': 'image/png',
                          'purpose': 'any'} for s in (192, 512)]
    tmp = os.path.join(a.obj, 'manifest.webmanifest')
    with open(tmp, 'w') as f:
        json.dump(manifest, f, ensure_ascii=False, indent=1)
    files['manifest.webmanifest'] = hashed(tmp, a.out, 'manifest.webmanifest')

    # The build's name: a new build, a new cache (the worker drops the old one).
    build = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:12]
    with open(os.path.join(a.web, 'shell.html')) as f:
        page = f.read()
    page = (page.replace('@DEMONSKY_FILES@', json.dumps(files))
            .replace('@DEMONSKY_SIZES@', json.dumps(sizes))
            .replace('@ICON@', files['icon-192.png'])
            .replace('@WASM@', files['index.wasm'])
            .replace('@FIRST_DATA@', files['first.data'])
            .replace('@MANIFEST@', files['manifest.webmanifest']))
    with open(os.path.join(a.out, 'index.html'), 'w') as f:
        f.write(page)
    with open(os.path.join(a.web, 'sw.js')) as f:
        worker = f.read()
    cached = ['./', 'index.html'] + sorted(files.values())
    worker = worker.replace('@DEMONSKY_BUILD@', build).replace('@DEMONSKY_CACHED@',
                                                                 json.dumps(cached))
    with open(os.path.join(a.out, 'sw.js'), 'w') as f:
        f.write(worker)

    raw = wire = 0
    for name in sorted(os.listdir(a.out)):
        path = os.path.join(a.out, name)
        with open(path, 'rb') as f:
            body = f.read()
        packed = gzip.compress(body, 9, mtime=0)
        raw += len(body)
        if len(packed) < len(body) * 0.95:
            with open(path + '.gz', 'wb') as f:
                f.write(packed)
            wire += len(packed)
        else:
            wire += len(body)
    print(f'Browser build: {counts["first"]} files first, {counts["comic"]} for the comic, '
          f'{counts["battle"]} for the menu and a first battle, {counts["late"]} late; '
          f'{raw / 1e6:.2f} MB, {wire / 1e6:.2f} MB compressed, build {build}')


if __name__ == '__main__':
    main()
