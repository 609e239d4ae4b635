#!/usr/bin/env python3
"""Makes the game's sounds in content/Sounds/ as Ogg Vorbis files.

Tonal sounds and the music are note lists written here as MIDI files and
rendered by fluidsynth with the General MIDI soundfont; drops, steam and the
dialog whoosh are sox's noise and tones, filtered and shaped. Every effect is
trimmed, faded, brought to one loudness (RMS) and kept under a second, except
the win jingle. The music is one seamless loop.

Needs: python3, sox (with Ogg Vorbis), fluidsynth, fluid-soundfont-gm.
    python3 tools/make_sounds.py            # write every sound
    python3 tools/make_sounds.py --only win # one sound (names below)
    python3 tools/make_sounds.py --stats    # print level and length of each file
"""

import argparse
import array
import os
import re
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "Sounds")
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
EFFECT_RMS_DB = -20.0   # the one loudness of every effect
MUSIC_RMS_DB = -24.0    # the music sits under the effects
PEAK_CEILING_DB = -1.0  # no file peaks above this
EFFECT_MAX_SECONDS = 0.95
VORBIS_QUALITY = "4"

# General MIDI programs (0-based).
CELESTA, GLOCKENSPIEL, MUSIC_BOX, VIBRAPHONE, MARIMBA = 8, 9, 10, 11, 12
NYLON_GUITAR, ACOUSTIC_BASS, HARP, STRINGS = 24, 32, 46, 48
FLUTE, WARM_PAD, WOODBLOCK = 73, 89, 115


# ---- MIDI -------------------------------------------------------------------

TICKS_PER_BEAT = 480


class Song:
    """Notes on channels, in beats; written as a type-0 MIDI file."""

    def __init__(self, bpm):
        self.bpm = bpm
        self.events = []  # (tick, order, bytes): note-offs sort before note-ons
        self.channels = {}
        self.end_beat = 0.0

    def channel(self, program, volume=100, reverb=40, chorus=0, pan=64):
        ch = len(self.channels)
        if ch >= 9:
            ch += 1  # channel 10 is percussion
        self.channels[ch] = program
        for control, value in ((7, volume), (91, reverb), (93, chorus), (10, pan)):
            self.events.append((0, 0, bytes([0xB0 | ch, control, value])))
        self.events.append((0, 1, bytes([0xC0 | ch, program])))
        return ch

    def note(self, ch, beat, beats, pitch, velocity):
        on = round(beat * TICKS_PER_BEAT)
        off = round((beat + beats) * TICKS_PER_BEAT)
        self.events.append((on, 3, bytes([0x90 | ch, pitch, velocity])))
        self.events.append((off, 2, bytes([0x80 | ch, pitch, 0])))
        self.end_beat = max(self.end_beat, beat + beats)

    def write(self, path, tail_beats):
        def varlen(n):
            out = [n & 0x7F]
            n >>= 7
            while n:
                out.insert(0, 0x80 | (n & 0x7F))
                n >>= 7
            return bytes(out)

        tempo = round(60_000_000 / self.bpm)
        track = bytearray(varlen(0) + b"\xFF\x51\x03" + tempo.to_bytes(3, "big"))
        now = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1], e[2])):
            track += varlen(tick - now) + data
            now = tick
        end = round((self.end_beat + tail_beats) * TICKS_PER_BEAT)
        track += varlen(max(0, end - now)) + b"\xFF\x2F\x00"
        with open(path, "wb") as f:
            f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_BEAT))
            f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


# ---- tools ------------------------------------------------------------------


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def sox(*args):
    # -R: repeatable noise, dither and Ogg serial numbers, so runs give the same bytes.
    run("sox", "-R", "-V1", *args)


def render(song, wav, tail_beats=2.0, gain="0.5"):
    mid = wav[:-4] + ".mid"
    song.write(mid, tail_beats)
    run("fluidsynth", "-n", "-i", "-q", "-r", str(RATE), "-g", gain, "-F", wav, SOUNDFONT, mid)


def stats(path):
    """Peak and RMS level (dBFS) and length (s) as sox reports them."""
    res = subprocess.run(["sox", path, "-n", "stats"], check=True, capture_output=True, text=True)
    values = {}
    for line in res.stderr.splitlines():
        m = re.match(r"(Pk lev dB|RMS lev dB|Length s)\s+(-?[\d.]+|-inf)", line)
        if m:
            values[m.group(1)] = float(m.group(2))
    return values["Pk lev dB"], values["RMS lev dB"], values["Length s"]


def finish_effect(raw, name, tmp, max_seconds=EFFECT_MAX_SECONDS, fade_out=0.08):
    """Trims silence, caps the length with a fade, brings it to the effect loudness."""
    trimmed = os.path.join(tmp, name + ".trim.wav")
    sox(raw, "-r", str(RATE), "-c", "2", "-b", "16", trimmed,
        "silence", "1", "0.002", "-55d", "reverse", "silence", "1", "0.002", "-55d", "reverse")
    length = stats(trimmed)[2]
    if length > max_seconds:
        capped = os.path.join(tmp, name + ".cap.wav")
        sox(trimmed, capped, "trim", "0", str(max_seconds), "fade", "t", "0", str(max_seconds), str(fade_out))
        trimmed = capped
    encode(trimmed, name, EFFECT_RMS_DB, tmp)


def encode(wav, name, rms_target, tmp):
    peak, rms, _ = stats(wav)
    gain = min(rms_target - rms, PEAK_CEILING_DB - peak)
    out = os.path.join(OUT, name + ".ogg")
    sox(wav, "-C", VORBIS_QUALITY, out, "gain", "%.2f" % gain)


# ---- effects ----------------------------------------------------------------


def button_click(tmp):
    s = Song(120)
    ch = s.channel(WOODBLOCK, reverb=10)
    s.note(ch, 0, 0.1, 76, 100)
    raw = os.path.join(tmp, "click.wav")
    render(s, raw, tail_beats=0.3)
    short = os.path.join(tmp, "click.short.wav")
    sox(raw, short, "trim", "0", "0.14", "fade", "t", "0", "0.14", "0.06")
    finish_effect(short, "ButtonClick", tmp)


def dialog_slide(tmp):
    # Pink noise in a band, swelling in and out, with a phaser sweeping its notches.
    raw = os.path.join(tmp, "slide.wav")
    sox("-n", "-r", str(RATE), "-c", "2", raw, "synth", "0.42", "pinknoise",
        "highpass", "350", "lowpass", "3200", "phaser", "0.8", "0.74", "2.5", "0.5", "1.6", "-t",
        "fade", "q", "0.2", "0.42", "0.2")
    finish_effect(raw, "DialogSlide", tmp)


def star(tmp):
    s = Song(120)
    ch = s.channel(CELESTA, reverb=60)
    glock = s.channel(GLOCKENSPIEL, volume=70, reverb=60)
    for beat, pitch in ((0, 88), (0.25, 95)):  # E6 then B6
        s.note(ch, beat, 0.6, pitch, 100)
        s.note(glock, beat, 0.4, pitch, 70)
    raw = os.path.join(tmp, "star.wav")
    render(s, raw)
    finish_effect(raw, "StarGet", tmp, max_seconds=0.8, fade_out=0.3)


def blossom(tmp):
    s = Song(140)
    ch = s.channel(MUSIC_BOX, reverb=70)
    for i, pitch in enumerate((79, 84, 88)):  # G5 C6 E6
        s.note(ch, i * 0.33, 0.8, pitch, 90)
    raw = os.path.join(tmp, "blossom.wav")
    render(s, raw)
    finish_effect(raw, "Blossom", tmp, fade_out=0.35)


def water_drop(tmp):
    # A sine that leaps up in pitch ("bloop") over a tiny filtered splash.
    tone = os.path.join(tmp, "drop.tone.wav")
    sox("-n", "-r", str(RATE), "-c", "1", tone, "synth", "0.11", "sine", "420/1500",
        "fade", "l", "0.004", "0.11", "0.07")
    splash = os.path.join(tmp, "drop.splash.wav")
    sox("-n", "-r", str(RATE), "-c", "1", splash, "synth", "0.05", "whitenoise",
        "bandpass", "2500", "1.5q", "fade", "l", "0", "0.05", "0.045", "vol", "0.25")
    mixed = os.path.join(tmp, "drop.wav")
    sox("-m", tone, splash, "-c", "2", mixed, "lowpass", "5000", "reverb", "20", "50", "30", "pad", "0", "0.1")
    finish_effect(mixed, "WaterDrop", tmp, max_seconds=0.3)


def steam(tmp):
    # A soft hiss: white noise kept to the high band, quick in, slow out.
    raw = os.path.join(tmp, "steam.wav")
    sox("-n", "-r", str(RATE), "-c", "2", raw, "synth", "0.55", "whitenoise",
        "highpass", "1800", "lowpass", "7500", "tremolo", "23", "25", "fade", "q", "0.04", "0.55", "0.42")
    finish_effect(raw, "Steam", tmp)


def full_blossom(tmp):
    s = Song(120)
    harp = s.channel(HARP, reverb=70)
    bells = s.channel(CELESTA, volume=80, reverb=70)
    for i, pitch in enumerate((60, 64, 67, 72, 76, 79, 84)):  # a C major glissando
        s.note(harp, i * 0.09, 1.2, pitch, 85)
    s.note(bells, 0.63, 1.0, 88, 80)
    s.note(bells, 0.63, 1.0, 91, 70)
    raw = os.path.join(tmp, "full.wav")
    render(s, raw)
    finish_effect(raw, "FullBlossom", tmp, fade_out=0.3)


def task_done(tmp):
    s = Song(120)
    ch = s.channel(VIBRAPHONE, reverb=50)
    s.note(ch, 0, 0.5, 79, 95)   # G5
    s.note(ch, 0.3, 0.8, 84, 100)  # C6
    raw = os.path.join(tmp, "task.wav")
    render(s, raw)
    finish_effect(raw, "TaskDone", tmp, fade_out=0.3)


def win(tmp):
    s = Song(132)
    lead = s.channel(MARIMBA, reverb=50)
    bells = s.channel(CELESTA, volume=70, reverb=60)
    pad = s.channel(STRINGS, volume=80, reverb=60)
    bass = s.channel(ACOUSTIC_BASS, volume=90, reverb=30)
    for beat, pitch, beats in ((0, 72, 0.5), (0.5, 76, 0.5), (1, 79, 0.5), (1.5, 84, 0.5),
                               (2, 83, 0.5), (2.5, 79, 0.5), (3, 84, 1.5)):
        s.note(lead, beat, beats, pitch, 100)
        s.note(bells, beat, beats, pitch + 12, 60)
    for pitch in (60, 64, 67):
        s.note(pad, 0, 2, pitch, 60)      # C
    for pitch in (59, 62, 67):
        s.note(pad, 2, 1, pitch, 60)      # G
    for pitch in (60, 64, 67, 72):
        s.note(pad, 3, 1.8, pitch, 70)    # C
    s.note(bass, 0, 2, 48, 90)
    s.note(bass, 2, 1, 43, 90)
    s.note(bass, 3, 1.8, 36, 95)
    raw = os.path.join(tmp, "win.wav")
    render(s, raw)
    finish_effect(raw, "Win", tmp, max_seconds=2.8, fade_out=0.6)


# ---- music ------------------------------------------------------------------

MUSIC_BPM = 75            # a beat is 0.8 s: a bar is exactly 141120 samples
MUSIC_BARS = 24

CHORDS = {  # pad voicing, bass root, arpeggio (root, fifth, third above)
    "C": ((60, 64, 67), 48, (60, 67, 76)),
    "Am": ((57, 60, 64), 45, (57, 64, 72)),
    "F": ((57, 60, 65), 41, (53, 60, 69)),
    "G": ((55, 59, 62), 43, (55, 62, 71)),
    "Em": ((55, 59, 64), 40, (52, 59, 67)),
    "Dm": ((57, 62, 65), 38, (50, 57, 65)),
}

A_CHORDS = ["C", "Am", "F", "G", "C", "Em", "F", "G"]
B_CHORDS = ["Am", "F", "C", "G", "Am", "F", "Dm", "G"]

# Melodies: one list per bar of (pitch, beats); pitch None is a rest.
A_TUNE = [
    [(76, 1.5), (79, 0.5), (81, 1), (79, 1)],
    [(76, 2), (72, 1), (74, 1)],
    [(81, 1.5), (79, 0.5), (77, 1), (76, 1)],
    [(74, 3), (None, 1)],
    [(76, 1.5), (79, 0.5), (84, 1), (83, 1)],
    [(79, 2), (76, 1), (79, 1)],
    [(81, 1), (79, 1), (77, 1), (81, 1)],
    [(79, 3), (None, 1)],
]
B_TUNE = [
    [(72, 1), (76, 1), (81, 2)],
    [(79, 1), (77, 1), (72, 2)],
    [(76, 1), (79, 1), (84, 1.5), (83, 0.5)],
    [(81, 1), (79, 1), (74, 2)],
    [(76, 1.5), (74, 0.5), (72, 1), (76, 1)],
    [(81, 2), (79, 1), (77, 1)],
    [(77, 1), (76, 1), (74, 1), (77, 1)],
    [(74, 2), (None, 2)],
]
# The last section ends on the dominant, which leads back into the first bar.
A2_TUNE = A_TUNE[:6] + [[(81, 1), (79, 1), (77, 1), (76, 1)], [(74, 2), (None, 2)]]

ARPEGGIO = (0, 1, 2, 1, 0, 1, 2, 1)        # chord tone for each eighth note
ARPEGGIO_VELOCITY = (52, 38, 44, 36, 46, 36, 42, 34)


def compose_loop(song, passes):
    """`passes` copies of the 24-bar piece, back to back."""
    pad = song.channel(WARM_PAD, volume=70, reverb=70, chorus=30)
    arp = song.channel(NYLON_GUITAR, volume=85, reverb=55, pan=50)
    bass = song.channel(ACOUSTIC_BASS, volume=85, reverb=30)
    flute = song.channel(FLUTE, volume=80, reverb=70, pan=76)
    vibes = song.channel(VIBRAPHONE, volume=75, reverb=70, pan=76)
    sections = [(A_CHORDS, A_TUNE, flute), (B_CHORDS, B_TUNE, vibes), (A_CHORDS, A2_TUNE, flute)]
    for p in range(passes):
        bar0 = p * MUSIC_BARS
        for s, (chords, tune, lead) in enumerate(sections):
            for i, name in enumerate(chords):
                bar = bar0 + s * 8 + i
                beat = bar * 4.0
                voicing, root, tones = CHORDS[name]
                for pitch in voicing:
                    song.note(pad, beat, 4, pitch, 46)
                song.note(bass, beat, 1.9, root, 64)
                song.note(bass, beat + 2, 1.9, root + 7 if root + 7 <= 50 else root - 5, 56)
                for e, tone in enumerate(ARPEGGIO):
                    song.note(arp, beat + e * 0.5, 0.9, tones[tone], ARPEGGIO_VELOCITY[e])
                at = beat
                for pitch, beats in tune[i]:
                    if pitch is not None:
                        song.note(lead, at, beats * 0.95, pitch, 68 if lead == flute else 62)
                    at += beats


def music(tmp):
    # Three passes rendered; the middle one already carries the tails that
    # ring over from the pass before it, so its end joins its start seamlessly.
    s = Song(MUSIC_BPM)
    compose_loop(s, 3)
    raw = os.path.join(tmp, "music.wav")
    render(s, raw, tail_beats=4, gain="0.4")
    period = MUSIC_BARS * 4 * 60.0 / MUSIC_BPM
    samples = round(period * RATE)
    # The middle pass plus what follows it, as raw 16-bit stereo.
    pcm = os.path.join(tmp, "music.raw")
    sox(raw, "-t", "s16", "-c", "2", pcm, "trim", "%ds" % samples, "%ds" % (samples + SEAM_SAMPLES))
    frames = array.array("h")
    with open(pcm, "rb") as f:
        frames.frombytes(f.read())
    frames = cross_fade_seam(frames, samples)
    with open(pcm, "wb") as f:
        f.write(frames.tobytes())
    loop = os.path.join(tmp, "music.loop.wav")
    sox("-t", "s16", "-r", str(RATE), "-c", "2", pcm, loop)
    encode(loop, "MusicLoop", MUSIC_RMS_DB, tmp)


SEAM_SAMPLES = 2205  # 50 ms


def cross_fade_seam(frames, samples):
    """One period of stereo frames whose start blends in from what follows its end.

    The loop plays its last frame and then its first; the first frames are
    faded from the frames that followed the last one in the rendering into the
    loop's own, so the wrap continues the waveform without a step.
    """
    loop = frames[: samples * 2]
    after = frames[samples * 2:]
    n = min(SEAM_SAMPLES, len(after) // 2)
    for i in range(n):
        w = i / n
        for c in range(2):
            k = i * 2 + c
            loop[k] = int(round(after[k] * (1 - w) + loop[k] * w))
    return loop


SOUNDS = {
    "ButtonClick": button_click,
    "DialogSlide": dialog_slide,
    "StarGet": star,
    "Blossom": blossom,
    "WaterDrop": water_drop,
    "Steam": steam,
    "FullBlossom": full_blossom,
    "Win": win,
    "TaskDone": task_done,
    "MusicLoop": music,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", choices=sorted(SOUNDS), action="append")
    parser.add_argument("--stats", action="store_true", help="print each file's levels and length")
    args = parser.parse_args()
    if args.stats:
        for name in sorted(SOUNDS):
            peak, rms, length = stats(os.path.join(OUT, name + ".ogg"))
            print("%-12s %6.2f s  peak %6.1f dB  rms %6.1f dB" % (name, length, peak, rms))
        return 0
    if not os.path.exists(SOUNDFONT):
        sys.exit("make_sounds: the soundfont %s is missing (Debian package fluid-soundfont-gm)" % SOUNDFONT)
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name in args.only or SOUNDS:
            SOUNDS[name](tmp)
            print("wrote", os.path.relpath(os.path.join(OUT, name + ".ogg"), ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
