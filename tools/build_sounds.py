#!/usr/bin/python3
"""Synthesises every sound of the game. Effects are sox recipes; the two
music loops are sequenced here from assets-src/sound/music.json and finished
with sox (and lame for the MP3). sox runs with -R so its dither and noise
are repeatable, and the MP3 loop fades to zero at both ends because the
encoder pads the stream and a hard edge would click at every restart."""
import json
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "res", "data", "sound")
RATE = 44100

# name -> sox synthesis arguments (after "sox -R -n -r 44100 -c 1 -b 16 out")
EFFECTS = {
    "anniu.WAV": "synth 0.07 sine 1400-700 fade q 0.002 0.07 0.05 gain -n -12",
    "dianji.WAV": "synth 0.13 sine 320-900 synth 0.13 sine amod 30 fade q 0.005 0.13 0.08 gain -n -7",
    "beiji_putong.WAV": "synth 0.28 square 260-90 lowpass 1800 overdrive 6 fade q 0.003 0.28 0.2 gain -n -10",
    "beiji_siwang.WAV": "synth 0.95 sawtooth 700-70 tremolo 14 60 lowpass 1600 fade q 0.005 0.95 0.5 gain -n -9",
    "emo14_bisha.WAV": "synth 0.4 pinknoise bandpass 900 400 synth 0.4 square mix 110-55 lowpass 2000 "
                       "fade q 0.002 0.4 0.25 gain -n -10",
    "boss_siwang.wav": "synth 1.3 brownnoise lowpass 900 synth 1.3 sine mix 70-30 overdrive 10 reverb 60 "
                       "fade q 0.005 1.3 0.9 gain -n -4",
    "shandian.wav": "synth 1.1 whitenoise lowpass 3500 synth 1.1 brownnoise mix tremolo 22 80 reverb 50 "
                    "fade q 0.001 1.1 0.8 gain -n -7",
}
MP3_EFFECTS = {
    "bisha.mp3": "synth 0.35 pinknoise bandpass 900 700 synth 0.35 sine mix 150-50 overdrive 4 "
                 "fade q 0.002 0.35 0.22 gain -n -9",
    "emo12_bisha.mp3": "synth 0.45 pinknoise highpass 600 synth 0.45 sawtooth mix 220-60 lowpass 2600 "
                       "flanger 0 2 0 71 0.5 sine 25 fade q 0.002 0.45 0.3 gain -n -9",
    "daodan.mp3": "synth 0.6 pinknoise bandpass 1200 900 synth 0.6 sine mix 200-500 fade q 0.03 0.6 0.3 gain -n -9",
}

# Whole-file RMS levels in dBFS. Every effect sits 5 dB or more above the music and
# within 4 dB of the others: the big moments (transformation, lightning, kill, boss
# death) a little above the hits, pickups and buttons.
MUSIC_RMS = -19.0
EFFECT_RMS = {
    "bianshen.WAV": -10.0, "emo14_bianshen.WAV": -10.0, "shandian.wav": -10.0, "boss_siwang.wav": -10.0,
    "bisha.mp3": -10.5, "emo12_bisha.mp3": -10.5, "emo14_bisha.WAV": -10.5, "shengli.wav": -11.0,
    "beiji_putong.WAV": -11.0, "beiji_siwang.WAV": -11.0, "daodan.mp3": -11.5,
    "jinbi.WAV": -12.0, "xin.wav": -12.0, "dianji.WAV": -13.0, "anniu.WAV": -13.5,
}
PEAK = 10 ** (-1.0 / 20)

# Phone speakers give back little below about 400 Hz, so an effect that is all boom goes
# quiet on a phone. These carry a crack over their boom: (share of the energy in the crack
# layer, how fast it dies away in seconds, crackle through the body 0..1, drive of the boom
# into harmonics a small speaker plays). Every effect keeps 6 dB or more through a 400 Hz
# high-pass; the impacts hold 30 % or more of their energy between 500 Hz and 4 kHz.
PHONE = {
    "beiji_putong.WAV": (0.36, 0.030, 0.0, 3.0),
    "beiji_siwang.WAV": (0.20, 0.050, 0.2, 2.0),
    "bianshen.WAV": (0.12, 0.040, 0.0, 0.0),
    "emo14_bianshen.WAV": (0.18, 0.040, 0.0, 0.0),
    "emo14_bisha.WAV": (0.38, 0.025, 0.0, 3.0),
    "boss_siwang.wav": (0.50, 0.060, 0.8, 6.0),
    "shandian.wav": (0.38, 0.040, 0.7, 2.0),
    "bisha.mp3": (0.54, 0.022, 0.0, 6.0),
    "emo12_bisha.mp3": (0.46, 0.025, 0.0, 4.0),
    "daodan.mp3": (0.40, 0.080, 0.3, 2.0),
}


def spectral(x, gain_of):
    """Filters through the spectrum of the whole sound (no phase smear at the attack
    matters at these lengths); gain_of maps frequencies in Hz to a gain."""
    n = len(x)
    pad = 1 << int(np.ceil(np.log2(n + RATE // 10)))
    spectrum = np.fft.rfft(x, pad)
    spectrum *= gain_of(np.fft.rfftfreq(pad, 1.0 / RATE))
    return np.fft.irfft(spectrum, pad)[:n]


def band(lo, hi):
    """A smooth band from lo to hi Hz (fourth-order skirts)."""
    return lambda f: (1.0 / np.sqrt(1 + (lo / np.maximum(f, 1.0)) ** 8)) / np.sqrt(1 + (f / hi) ** 8)


def for_phones(x, name):
    if name not in PHONE:
        return x
    crack_share, decay, crackle, drive = PHONE[name]
    x = np.asarray(x, dtype=float)
    n = len(x)
    t = np.arange(n) / RATE
    peak = np.max(np.abs(x)) or 1.0
    if drive:
        # the boom driven into its own overtones: the speaker plays them, the ear fills in
        # the fundamental
        x = np.tanh(drive * x / peak) / np.tanh(drive)
    # nothing under 90 Hz: a phone cannot play it and it only eats the mix's headroom
    x = spectral(x, lambda f: 1.0 / np.sqrt(1 + (90.0 / np.maximum(f, 1.0)) ** 8))
    rng = np.random.RandomState(sum(map(ord, name)))
    envelope = np.exp(-t / decay)
    if crackle:
        # debris: sparse clicks that thin out over the body of the sound
        clicks = (rng.uniform(0, 1, n) < 0.004 * np.exp(-t / 0.5)) * rng.uniform(0.3, 1.0, n)
        envelope = envelope + crackle * np.convolve(clicks, np.exp(-np.arange(220) / 40.0))[:n]
    crack = spectral(rng.uniform(-1, 1, n), band(700.0, 4000.0)) * envelope
    rms = lambda v: np.sqrt(np.mean(v ** 2)) or 1.0
    return np.sqrt(1 - crack_share) * x / rms(x) + np.sqrt(crack_share) * crack / rms(crack)


def level(x, rms_db):
    """Scales to the RMS asked for; peaks that would pass -1 dBFS are rounded off by a
    soft limiter (the gain is found again after it, so the RMS still comes out right)."""
    x = np.asarray(x, dtype=float)
    target = 10 ** (rms_db / 20.0)
    g = target / (np.sqrt(np.mean(x ** 2)) or 1.0)
    for _ in range(12):
        y = x * g
        y = np.where(np.abs(y) > PEAK * 0.7, np.sign(y) * (PEAK * 0.7 + PEAK * 0.3 *
                                                           np.tanh((np.abs(y) - PEAK * 0.7) / (PEAK * 0.3))), y)
        r = np.sqrt(np.mean(y ** 2))
        g *= target / r
    return y


def read_wav(path):
    with wave.open(path, "rb") as w:
        return np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float) / 32768.0


def transformation(base, top, seed, growl):
    """The transformation: a hard hit (crack and boom) on the very first milliseconds,
    then a rising roar of fire; about 1.1 s."""
    rng = np.random.RandomState(seed)
    n = int(1.1 * RATE)
    t = np.arange(n) / RATE
    crack = rng.uniform(-1, 1, n)
    crack = np.diff(np.concatenate([[0], crack])) * np.exp(-t / 0.035)
    boom_f = 40 + 110 * np.exp(-t / 0.06)
    boom = np.tanh(2.5 * np.sin(2 * np.pi * np.cumsum(boom_f) / RATE)) * np.exp(-t / 0.28)
    sweep_f = base * (top / base) ** np.minimum(1.0, t / 0.75)
    ph = 2 * np.pi * np.cumsum(sweep_f) / RATE
    saw = sum(np.sin(k * ph) / k for k in range(1, 12))
    saw *= (1 + growl * np.sin(2 * np.pi * 24 * t)) * np.minimum(1, t / 0.004) * np.exp(-np.maximum(0, t - 0.7) / 0.16)
    fire = rng.uniform(-1, 1, n)
    fire = np.convolve(fire, np.ones(6) / 6, "same") * (0.25 + 0.75 * np.minimum(1, t / 0.5)) * np.exp(-np.maximum(0, t - 0.75) / 0.14)
    x = 1.4 * crack + 1.1 * boom + 0.55 * saw + 0.5 * fire
    x[-int(0.01 * RATE):] *= np.linspace(1, 0, int(0.01 * RATE))
    return x


NOTE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def freq(n):
    name, octave = n[:-1], int(n[-1])
    return 440.0 * 2 ** ((NOTE[name] + 12 * (octave + 1) - 69) / 12.0)


def effect_args(recipe):
    """Drops the level well below full scale before the first effect so that
    filters and mixes cannot clip; the final gain -n sets the real level."""
    words = recipe.split()
    for i, w in enumerate(words):
        if w in ("lowpass", "highpass", "bandpass", "overdrive", "tremolo", "chorus", "phaser", "reverb",
                 "fade", "flanger"):
            return words[:i] + ["gain", "-18"] + words[i:]
    return words


def sox(*args):
    subprocess.run(["sox", "-R", "-V1"] + list(args), check=True)


def write_wav(path, samples):
    s = np.clip(samples, -1, 1)
    data = (s * 32767).astype("<i2").tobytes()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def env(n, a, d):
    t = np.arange(n) / RATE
    e = np.minimum(1.0, t / max(a, 1e-4)) * np.exp(-t / d)
    return e


def tone(f, dur, kind="sine", a=0.005, d=0.3, tail=0.4):
    n = int((dur + tail) * RATE)
    t = np.arange(n) / RATE
    ph = 2 * np.pi * f * t
    if kind in ("square", "saw"):
        # summed harmonics below 7 kHz: the edge of a naive square or saw aliases into hiss
        w = np.zeros(n)
        k = 1
        while k * f < 7000:
            if kind == "saw":
                w += np.sin(k * ph) / k
            elif k % 2:
                w += np.sin(k * ph) / k
            k += 1
        w *= 0.7
    elif kind == "pluck":
        w = np.sin(ph) + 0.4 * np.sin(2 * ph) * np.exp(-t * 8) + 0.2 * np.sin(3 * ph) * np.exp(-t * 12)
    elif kind == "bass":
        w = np.sin(ph) + 0.3 * np.sign(np.sin(ph))
    else:
        w = np.sin(ph)
    e = env(n, a, d)
    # release at the written length so long notes do not ring into the next
    rel = np.ones(n)
    k = int(dur * RATE)
    if k < n:
        rel[k:] = np.exp(-np.arange(n - k) / (0.06 * RATE))
    return w * e * rel


def drum(kind, seed):
    rng = np.random.RandomState(seed)
    if kind == "kick":
        n = int(0.25 * RATE)
        t = np.arange(n) / RATE
        f = 120 * np.exp(-t * 18) + 45
        return np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t * 14)
    if kind == "snare":
        n = int(0.2 * RATE)
        t = np.arange(n) / RATE
        return (rng.uniform(-1, 1, n) * 0.7 + 0.3 * np.sin(2 * np.pi * 190 * t)) * np.exp(-t * 22)
    n = int(0.05 * RATE)
    t = np.arange(n) / RATE
    x = rng.uniform(-1, 1, n)
    x = np.diff(np.concatenate([[0], x]))  # brighter: a first difference
    return x * np.exp(-t * 70) * 0.5


def chord_notes(root, kind):
    base = freq(root)
    third = 3 if kind == "m" else 4
    return [base, base * 2 ** (third / 12), base * 2 ** (7 / 12)]


def sequence(song):
    beat = 60.0 / song["bpm"]
    n = int(round(song["bars"] * 4 * beat * RATE))
    buf = np.zeros(n)

    def put(x, at, gain):
        i = int(round(at * RATE)) % n
        # wrap the tail round to the start so the loop is seamless
        end = i + len(x)
        if end <= n:
            buf[i:end] += x * gain
        else:
            buf[i:] += x[:n - i] * gain
            rest = x[n - i:]
            while len(rest):
                m = min(len(rest), n)
                buf[:m] += rest[:m] * gain
                rest = rest[m:]

    drive = song["drums"] == "drive"
    for bar, (root, kind) in enumerate(zip(song["chords"], song["chord_kind"])):
        t0 = bar * 4 * beat
        notes = chord_notes(root, kind)
        second = bar >= 8
        if bar % 8 == 7:
            # a snare run into the next phrase tells the ear where it is in the loop
            for j in range(8):
                put(drum("snare", 500 + bar * 10 + j), t0 + (2 + j * 0.25) * beat, (0.08 + 0.02 * j) * (1.4 if drive else 1))
        # bass: root on the beats (eighths when driving)
        step = 0.5 if drive else 1.0
        k = 0
        while k < 4:
            f = notes[0] if int(k * 2) % 4 != 3 else notes[2] / 2
            put(tone(f, beat * step * 0.9, "bass", 0.004, 0.5, 0.1), t0 + k * beat, 0.32)
            k += step
        # arpeggio an octave or two up
        arp = [notes[0] * 4, notes[1] * 4, notes[2] * 4, notes[1] * 4]
        if second:
            # the answering phrase climbs through the chord instead of rocking in it
            arp = [notes[0] * 4, notes[1] * 4, notes[2] * 4, notes[0] * 8]
        for j in range(8):
            put(tone(arp[j % 4], beat * 0.45, "pluck", 0.002, 0.18, 0.25), t0 + j * beat / 2, 0.10)
        # pad
        for f in notes:
            put(tone(f * 2, 4 * beat * 0.98, "sine", 0.2, 3.0, 0.2), t0, 0.05)
        # drums
        for b in range(4):
            if bar % 8 == 7 and b >= 2:
                continue
            if drive or b in (0, 2) or (second and b == 3 and bar % 2):
                put(drum("kick", bar * 10 + b), t0 + b * beat, 0.55)
            if b in (1, 3):
                put(drum("snare", bar * 10 + b + 100), t0 + b * beat, 0.22 if drive else 0.14)
            for h in (0, 0.5):
                put(drum("hat", bar * 10 + b + 200 + int(h * 2)), t0 + (b + h) * beat, 0.1 if drive else 0.06)
    # melody
    at = 0.0
    for note, length in song["melody"]:
        if note != "R":
            put(tone(freq(note), length * beat * 0.92, song["lead"], 0.006, 0.5 + length * beat * 0.5, 0.2), at, 0.16)
        at += length * beat
    return buf


def polish(buf):
    """A gentle top roll-off and a short room, both applied circularly (through the
    spectrum of the whole loop) so the end still runs straight into the start."""
    n = len(buf)
    spectrum = np.fft.rfft(buf)
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    spectrum *= 1.0 / np.sqrt(1.0 + (freqs / 8000.0) ** 4)
    rng = np.random.RandomState(42)
    m = int(0.35 * RATE)
    t = np.arange(m) / RATE
    ir = rng.uniform(-1, 1, m) * np.exp(-t / 0.08)
    ir = ir / np.sqrt(np.sum(ir ** 2)) * 0.25
    ir_full = np.zeros(n)
    ir_full[:m] = ir
    ir_full[0] += 1.0
    spectrum *= np.fft.rfft(ir_full)
    return np.fft.irfft(spectrum, n)


def music(song, path, mp3):
    buf = polish(sequence(song))
    # The music sits well under the effects (MUSIC_RMS against EFFECT_RMS). Its end runs
    # straight into its start; the MP3 carries the encoder's delay and padding in its
    # header, which the decoders we ship on (libmpg123, the browser's) use to drop the
    # padding, so the loop needs no fade that would dip at every restart.
    buf = buf * (10 ** (MUSIC_RMS / 20.0) / np.sqrt(np.mean(buf ** 2)))
    assert np.max(np.abs(buf)) < 0.95
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        write_wav(raw, buf)
        if mp3:
            subprocess.run(["lame", "--quiet", "-b", "96", "-m", "m", "--noreplaygain", "-t" if False else "--nohist",
                            raw, path], check=True)
        else:
            sox(raw, "-b", "16", path)


def main():
    os.makedirs(OUT, exist_ok=True)
    songs = json.load(open(os.path.join(ROOT, "assets-src", "sound", "music.json"), encoding="utf-8"))
    music(songs["menu"], os.path.join(OUT, "beijingyinyue.mp3"), True)
    music(songs["battle"], os.path.join(OUT, "beijingyinyue_youxi.wav"), False)
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "e.wav")
        for name, recipe in EFFECTS.items():
            sox("-n", "-r", str(RATE), "-c", "1", "-b", "16", raw, *effect_args(recipe))
            write_wav(os.path.join(OUT, name), level(for_phones(read_wav(raw), name), EFFECT_RMS[name]))
        write_wav(os.path.join(OUT, "bianshen.WAV"),
                  level(for_phones(transformation(160, 900, 11, 0.25), "bianshen.WAV"), EFFECT_RMS["bianshen.WAV"]))
        write_wav(os.path.join(OUT, "emo14_bianshen.WAV"),
                  level(for_phones(transformation(110, 620, 14, 0.5), "emo14_bianshen.WAV"),
                        EFFECT_RMS["emo14_bianshen.WAV"]))
        for name, recipe in MP3_EFFECTS.items():
            sox("-n", "-r", str(RATE), "-c", "1", "-b", "16", raw, *effect_args(recipe))
            write_wav(raw, level(for_phones(read_wav(raw), name), EFFECT_RMS[name]))
            subprocess.run(["lame", "--quiet", "-b", "128", "-m", "m", "--noreplaygain", raw,
                            os.path.join(OUT, name)], check=True)
        # tunes too short for sox's one-liners: coin, heart, victory
        # coins come in formations of a dozen and more: a short bright blip, not a chime
        seq = {
            "jinbi.WAV": [("B5", 0.0, 0.04), ("E6", 0.04, 0.09)],
            "xin.wav": [("C6", 0.0, 0.08), ("E6", 0.07, 0.08), ("G6", 0.14, 0.08), ("C7", 0.21, 0.25)],
            "shengli.wav": [("C5", 0.0, 0.14), ("E5", 0.14, 0.14), ("G5", 0.28, 0.14), ("C6", 0.42, 0.6),
                            ("G5", 0.42, 0.6), ("E5", 0.42, 0.6)],
        }
        for name, notes in seq.items():
            coin = name == "jinbi.WAV"
            length = max(s + d for _, s, d in notes) + (0.1 if coin else 0.4)
            buf = np.zeros(int(length * RATE) + RATE)
            for n, s, d in notes:
                x = tone(freq(n), d, "square" if name == "shengli.wav" else "pluck", 0.003, 0.08 if coin else 0.25,
                         0.1 if coin else 0.35)
                i = int(s * RATE)
                buf[i:i + len(x)] += x * 0.35
            buf = buf[:int(length * RATE)]
            f = int((0.03 if coin else 0.05) * RATE)
            buf[-f:] *= np.linspace(1, 0, f)
            raw = os.path.join(tmp, "t.wav")
            wet = os.path.join(tmp, "w.wav")
            write_wav(raw, buf / (np.max(np.abs(buf)) or 1) * 0.5)
            sox(raw, wet, "reverb", "10" if coin else "25", "trim", "0", str(length))
            write_wav(os.path.join(OUT, name), level(read_wav(wet), EFFECT_RMS[name]))
    print("sounds: %d files" % len(os.listdir(OUT)), file=sys.stderr)


if __name__ == "__main__":
    main()
