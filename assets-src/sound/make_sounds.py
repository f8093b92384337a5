"""Synthesises every sound with sox and encodes it with lame, then checks loops and levels.

usage: make_sounds.py ASSETS_DIR WORK_DIR

Each recipe is a sox effect chain. sox runs in repeatable mode (-R: the noise generators start from a
fixed seed) with dither off (-D), and lame encodes with fixed settings, so two runs give the same files.
Loops are made seamless by cross-fading the last part of a longer render into its start (engines), or by
adding the tail that rings past the loop's end back onto its start (music). The check at the end decodes
each mp3 again with mpg123 (which honours the encoder's delay and padding, as the game's decoder does) and
fails when a loop's wrap-around step stands out or a peak comes near clipping.
"""

import array
import math
import os
import subprocess
import sys
import wave

RATE = 44100


def sox(*args):
    subprocess.run(["sox", "-R", "-D", "-V1", *map(str, args)], check=True)


def lame(src, dst, kbps):
    subprocess.run(["lame", "--quiet", "-m", "m", "--cbr", "-b", str(kbps), "-q", "2", "--noreplaygain",
                    src, dst], check=True)


class Work:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def tmp(self, stem="t"):
        self.count += 1
        return os.path.join(self.folder, f"{stem}{self.count}.wav")


def synth(work, seconds, *chain):
    out = work.tmp()
    # intermediate files are 32-bit float, so sums never clip before the final level is set
    sox("-n", "-r", RATE, "-c", 1, "-e", "floating-point", "-b", 32, out, "synth", seconds, *chain)
    return out


def process(work, src, *effects):
    out = work.tmp()
    sox(src, out, *effects)
    return out


def mix(work, *inputs):
    """Sums inputs (no automatic attenuation); each input is (file, volume)."""
    out = work.tmp()
    args = ["-m"]
    for f, v in inputs:
        args += ["-v", v, f]
    sox(*args, out)
    return out


def concat(work, *inputs):
    out = work.tmp()
    sox(*inputs, out)
    return out


def crossfade_loop(work, src, loop_seconds, fade_seconds):
    """src is loop + fade seconds long; the tail past the loop fades into the start of the loop."""
    head = process(work, src, "trim", 0, fade_seconds, "fade", "t", fade_seconds)
    tail = process(work, src, "trim", loop_seconds, fade_seconds, "fade", "t", 0, fade_seconds, fade_seconds)
    joined = mix(work, (head, 1), (tail, 1))
    rest = process(work, src, "trim", fade_seconds, loop_seconds - fade_seconds)
    return concat(work, joined, rest)


def fold_tail_loop(work, src, loop_seconds):
    """Adds what rings past the loop's end onto its start, so echoes carry across the wrap."""
    head = process(work, src, "trim", 0, loop_seconds)
    tail = process(work, src, "trim", loop_seconds)
    return mix(work, (head, 1), (tail, 1))


def normalise(work, src, peak_db):
    return process(work, src, "gain", "-n", peak_db)


# --- engines -------------------------------------------------------------------------------------
# Every tone is a whole multiple of 1 / loop length, so the tonal part is periodic by itself and the
# cross-fade only has to hide the noise.

ENGINE_LOOP = 2.0
ENGINE_FADE = 0.25


def engine(work, base, firing, noise_band, drive, peak):
    n = ENGINE_LOOP + ENGINE_FADE
    body = synth(work, n, "sawtooth", base, "synth", n, "square", "mix", base / 2,
                 "synth", n, "sine", "amod", firing, "50")
    rumble = synth(work, n, "brownnoise", "lowpass", noise_band, "tremolo", firing, 60)
    hiss = synth(work, n, "pinknoise", "bandpass", noise_band * 3, noise_band * 2, "gain", -22)
    out = mix(work, (body, 0.6), (rumble, 0.7), (hiss, 0.5))
    out = process(work, out, "overdrive", drive, 10, "lowpass", noise_band * 4, "highpass", 30)
    return normalise(work, crossfade_loop(work, out, ENGINE_LOOP, ENGINE_FADE), peak)


def bike_idle(work):
    return engine(work, 45, 12.5, 300, 6, -7)


def bike_run(work):
    return engine(work, 110, 27.5, 700, 12, -5)


# --- effects ---------------------------------------------------------------------------------------

def neckbreak(work):
    crack = synth(work, 0.09, "whitenoise", "highpass", 1800, "fade", "q", 0.002, 0.09, 0.08)
    crunch = synth(work, 0.35, "brownnoise", "lowpass", 900, "tremolo", 38, 90, "fade", "q", 0.005, 0.35, 0.3)
    thud = synth(work, 0.5, "sine", "120-40", "fade", "q", 0.003, 0.5, 0.45)
    crunch = process(work, crunch, "pad", 0.03)
    thud = process(work, thud, "pad", 0.02)
    out = mix(work, (crack, 0.8), (crunch, 0.9), (thud, 0.9))
    return normalise(work, process(work, out, "reverb", 20, 50, 30), -4)


def crash(work):
    noise = synth(work, 1.2, "pinknoise", "lowpass", 3500, "fade", "p", 0.004, 1.2, 1.1)
    clang = synth(work, 0.9, "sine", 620, "synth", 0.9, "sine", "mix", 933, "synth", 0.9, "sine", "mix", 1371,
                  "fade", "p", 0.002, 0.9, 0.88)
    clang2 = process(work, clang, "pitch", -300, "pad", 0.18)
    thud = synth(work, 0.6, "sine", "90-35", "fade", "q", 0.003, 0.6, 0.55)
    out = mix(work, (noise, 0.8), (clang, 0.35), (clang2, 0.3), (thud, 1.0))
    return normalise(work, process(work, out, "overdrive", 8, "reverb", 30, 50, 50), -2)


def shutter(work):
    click = synth(work, 0.012, "whitenoise", "highpass", 2500, "fade", "q", 0.001, 0.012, 0.01)
    whirr = synth(work, 0.09, "square", "900-500", "lowpass", 2000, "fade", "q", 0.01, 0.09, 0.05, "gain", -14)
    first = concat(work, click, process(work, whirr, "pad", 0.01))
    second = process(work, click, "pad", 0.13)
    out = mix(work, (first, 1), (second, 0.9))
    return normalise(work, process(work, out, "reverb", 10, 50, 20, "pad", 0, 0.1), -4)


def click(work):
    tone = synth(work, 0.05, "sine", 1750, "fade", "q", 0.001, 0.05, 0.045)
    tick = synth(work, 0.006, "whitenoise", "highpass", 4000, "fade", "q", 0.0005, 0.006, 0.005)
    out = mix(work, (tone, 0.8), (tick, 0.5))
    return normalise(work, process(work, out, "pad", 0, 0.03), -6)


def level_up(work):
    """The level-up fanfare: a quick rising major arpeggio in bright square and sine voices, the top
    note held and shimmering, over a soft low hit; about a second, ending in its reverb."""
    steps = [("A", 4), ("C#", 5), ("E", 5), ("A", 5)]
    step = 0.09
    notes = []
    for k, (name, octave) in enumerate(steps):
        length = 0.55 if k == len(steps) - 1 else 0.16
        f = freq(name, octave)
        tone = mix(work, (note(work, "square", f, length, -10, release=length * 0.7), 0.5),
                   (note(work, "sine", f * 2, length, -6, release=length * 0.8), 0.6))
        if k == len(steps) - 1:
            tone = process(work, tone, "tremolo", 14, 40)
        notes.append(process(work, tone, "pad", f"{k * step:.3f}"))
    hit = synth(work, 0.35, "sine", "180-70", "fade", "q", 0.002, 0.35, 0.3)
    out = mix(work, *[(n, 1) for n in notes], (hit, 0.5))
    out = process(work, out, "lowpass", 6000, "reverb", 35, 50, 60, "pad", 0, 0.25)
    return normalise(work, out, -4)


# --- music -----------------------------------------------------------------------------------------
# 16 bars at 120 beats a minute in A minor: 32 s. Four voices: bass, arpeggio, pad and drums.

BPM = 120
BEAT = 60 / BPM
BARS = 16
MUSIC_LOOP = BARS * 4 * BEAT
NOTES = {"A": 0, "B": 2, "C": 3, "D": 5, "E": 7, "F": 8, "G": 10}
CHORDS = ["Am", "Am", "F", "F", "C", "C", "G", "E", "Am", "Am", "F", "F", "D", "D", "E", "E"]
CHORD_TONES = {"Am": ("A", "C", "E"), "F": ("F", "A", "C"), "C": ("C", "E", "G"), "G": ("G", "B", "D"),
               "E": ("E", "G#", "B"), "D": ("D", "F", "A")}


def freq(note, octave):
    semis = NOTES[note[0]] + (1 if note.endswith("#") else 0)
    return 55.0 * 2 ** (octave - 1 + semis / 12)   # A1 = 55 Hz


def note(work, kind, f, seconds, gain, attack=0.005, release=None):
    release = seconds * 0.6 if release is None else release
    return synth(work, seconds, kind, f"{f:.3f}", "fade", "q", attack, seconds, release, "gain", gain)


def voice(work, events, total):
    """events: (start in beats, file); renders them onto one track of `total` seconds."""
    parts = [(process(work, f, "pad", f"{start * BEAT:.4f}"), 1) for start, f in events]
    silence = synth(work, total, "sine", 0, "gain", -200)
    out = silence
    for i in range(0, len(parts), 24):  # sox -m takes a bounded number of inputs at once
        out = mix(work, (out, 1), *parts[i:i + 24])
    return out


def music(work):
    total = MUSIC_LOOP + 3.0  # room for the echoes that fold back onto the start
    bass, arp, pad, drums = [], [], [], []
    kick = synth(work, 0.3, "sine", "150-45", "fade", "q", 0.002, 0.3, 0.26, "gain", -3)
    hat = synth(work, 0.05, "whitenoise", "highpass", 7000, "fade", "q", 0.001, 0.05, 0.045, "gain", -18)
    snare = synth(work, 0.18, "whitenoise", "bandpass", 1800, 1500, "fade", "q", 0.001, 0.18, 0.16, "gain", -9)
    for bar, chord in enumerate(CHORDS):
        root, third, fifth = CHORD_TONES[chord]
        b0 = bar * 4
        for k, n in enumerate((root, root, fifth, root)):
            bass.append((b0 + k, note(work, "sawtooth", freq(n, 2), BEAT * 0.9, -14, release=0.2)))
        for k in range(8):
            tone = (root, third, fifth, third)[k % 4]
            octave = 4 if k < 4 or bar % 2 == 0 else 5
            arp.append((b0 + k * 0.5, note(work, "square", freq(tone, octave), BEAT * 0.45, -27, release=0.15)))
        if bar % 2 == 0:
            for n, o in ((root, 3), (third, 3), (fifth, 3)):
                pad.append((b0, note(work, "triangle", freq(n, o), BEAT * 8, -24, attack=0.8, release=2.0)))
        for k in range(4):
            if k in (0, 2) or (bar % 4 == 3 and k == 3):
                drums.append((b0 + k, kick))
            if k in (1, 3):
                drums.append((b0 + k, snare))
            drums.append((b0 + k + 0.5, hat))
    tracks = [
        process(work, voice(work, bass, total), "lowpass", 700),
        process(work, voice(work, arp, total), "lowpass", 3000, "echo", 0.8, 0.7, BEAT * 750, 0.35),
        process(work, voice(work, pad, total), "lowpass", 1200),
        voice(work, drums, total),
    ]
    out = mix(work, *[(t, 1) for t in tracks])
    out = process(work, out, "reverb", 25, 50, 60, "trim", 0, total)
    return normalise(work, fold_tail_loop(work, out, MUSIC_LOOP), -10)


SOUNDS = [  # (file, recipe, kbps, loops)
    ("bike_idle.mp3", bike_idle, 64, True),
    ("bike_run.mp3", bike_run, 64, True),
    ("neckbreak.mp3", neckbreak, 64, False),
    ("crash2.mp3", crash, 64, False),
    ("cameracap.mp3", shutter, 64, False),
    ("click3.mp3", click, 64, False),
    ("levelup.mp3", level_up, 64, False),
    ("bgmusic.mp3", music, 80, True),
]


def read_pcm(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2
        data = array.array("h", w.readframes(w.getnframes()))
        channels = w.getnchannels()
    return data[::channels], w.getframerate()


def check(path, loops, work):
    """Decodes the mp3 and reports its length, peak and, for loops, the wrap-around step."""
    decoded = work.tmp("decoded")
    subprocess.run(["mpg123", "-q", "-m", "-w", decoded, path], check=True)
    pcm, rate = read_pcm(decoded)
    peak = max(abs(min(pcm)), max(pcm)) / 32768
    rms = math.sqrt(sum(v * v for v in pcm) / max(len(pcm), 1)) / 32768
    line = (f"{os.path.basename(path)}: {len(pcm) / rate:.2f} s, peak {20 * math.log10(peak):.1f} dBFS, "
            f"rms {20 * math.log10(max(rms, 1e-9)):.1f} dBFS")
    ok = peak < 0.99
    if loops:
        steps = sorted(abs(pcm[i] - pcm[i - 1]) for i in range(1, len(pcm)))
        typical = steps[int(len(steps) * 0.99)]
        wrap = abs(pcm[0] - pcm[-1])
        line += f", wrap step {wrap} (99% of steps <= {typical})"
        ok = ok and wrap <= typical
    print(line)
    return ok


def main():
    assets_dir, work_dir = sys.argv[1:3]
    os.makedirs(work_dir, exist_ok=True)
    work = Work(work_dir)
    ok = True
    for name, recipe, kbps, loops in SOUNDS:
        wav = work.tmp("final")
        sox(recipe(work), "-b", 16, "-e", "signed-integer", wav)
        out = os.path.join(assets_dir, name)
        lame(wav, out, kbps)
        ok = check(out, loops, work) and ok
    if not ok:
        raise SystemExit("a sound failed its loop or level check")


if __name__ == "__main__":
    main()
