"""How the content build shapes sound: levels set by measured loudness, loops made seamless, dialogs
split into passages by speaker. Used by build.py.

Levels. Speech is brought to a loudness (the mean power of the 20 ms frames within 30 dB of the
loudest, so that pauses do not count), with a limiter keeping its peaks under full scale. Beds
(ambience and music) are set by their long-term level in the speech band (300 to 3400 Hz), which
is what masks a voice, and never louder than a full-band ceiling, so that a rumble with little in
the speech band is not raised into a roar. Effects are set by their loudest 50 ms, and those
that play under dialogs also by their loudest 50 ms in the speech band. The figures
below are for the files; the game plays speech one step above the beds (half against a quarter
of full amplitude), which adds 6 dB to the speech's lead.

Loops. A looping sound is rendered a little longer than its loop; the extra tail is folded over
the loop's start (crossfaded for ambience, whose tail is more of the same noise; added for music,
whose tail is the last notes ringing on), so that the last sample runs on into the first.
"""

import array
import math
import re
import subprocess
import wave
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    try:
        import audioop
    except ImportError:  # gone from newer Pythons: measured sample by sample instead
        audioop = None

SPEECH_LOUDNESS = -13.0  # dBFS, gated
AMBIENT_SPEECH_BAND = -40.0  # dBFS, long-term, 300 to 3400 Hz
MUSIC_SPEECH_BAND = -39.0
BED_CEILING = -20.0  # dBFS, long-term, full band
EFFECT_LOUDNESS = -26.0  # dBFS, loudest 50 ms
EFFECT_SPEECH_BAND = -38.0  # dBFS, loudest 50 ms in the speech band: effects play under dialogs
INTERFACE_EFFECT_LOUDNESS = -24.0  # dBFS, loudest 50 ms: a ding may sound as a line starts
EFFECT_WINDOW = 0.05  # seconds: a footstep is as loud as its 50 ms, not as its 400
PEAK_CEILING = -1.0  # dBFS
SPEECH_BAND = "300-3400"
# Part of the generated sounds' cache keys, so that a changed level makes those sounds again.
SPEECH_STAMP = repr((SPEECH_LOUDNESS, PEAK_CEILING))
BED_STAMP = repr(("cut without limiter", AMBIENT_SPEECH_BAND, MUSIC_SPEECH_BAND, BED_CEILING, PEAK_CEILING, SPEECH_BAND))
EFFECT_STAMP = repr(("cut without limiter", EFFECT_LOUDNESS, EFFECT_SPEECH_BAND, INTERFACE_EFFECT_LOUDNESS, EFFECT_WINDOW, PEAK_CEILING,
                     SPEECH_BAND))


def run(args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError("command failed: %s\n%s" % (" ".join(args), result.stderr.decode("utf-8", "replace")))
    return result


def sox(args):
    """sox in repeatable mode: its noise and dither are seeded the same on every run."""
    return run(["sox", "-R"] + args)


def read_wav(path):
    rate, channels, samples = read_frames(path)
    if channels != 1:
        raise RuntimeError("%s: expected 16-bit mono" % path)
    return rate, samples


def write_wav(path, rate, samples):
    write_frames(path, rate, 1, samples)


def read_frames(path):
    """A 16-bit WAV file of any number of channels: (rate, channels, interleaved samples)."""
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise RuntimeError("%s: expected 16-bit samples" % path)
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
        return w.getframerate(), w.getnchannels(), samples


def write_frames(path, rate, channels, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples.tobytes())


def place(samples, start, end):
    """Places a stereo sound (interleaved, both channels alike) between the ears with equal power:
    -1 is the left, 0 the middle and 1 the right; from `start` at its first frame it moves evenly
    to `end` at its last. A sound in the middle keeps its level in each ear."""
    frames = len(samples) // 2
    out = array.array("h", samples)
    span = max(1, frames - 1)
    for frame in range(frames):
        position = start + (end - start) * frame / span
        angle = (position + 1) * math.pi / 4
        # Scaled so that the middle (cos = sin = 0.707) is unchanged.
        left = math.cos(angle) * math.sqrt(2)
        right = math.sin(angle) * math.sqrt(2)
        out[2 * frame] = max(-32768, min(32767, int(round(samples[2 * frame] * left))))
        out[2 * frame + 1] = max(-32768, min(32767, int(round(samples[2 * frame + 1] * right))))
    return out


def db(ratio):
    return 20 * math.log10(max(ratio, 1e-12))


def frame_levels(samples, rate, seconds):
    """RMS of consecutive frames, as fractions of full scale."""
    size = max(1, int(seconds * rate))
    data = samples.tobytes()
    levels = []
    for start in range(0, len(samples) - size + 1, size):
        if audioop is not None:
            levels.append(audioop.rms(data[2 * start:2 * (start + size)], 2) / 32768.0)
        else:
            chunk = samples[start:start + size]
            levels.append(math.sqrt(sum(s * s for s in chunk) / size) / 32768.0)
    return levels


def gated_loudness(samples, rate):
    """Mean power of the 20 ms frames within 30 dB of the loudest, in dBFS."""
    levels = frame_levels(samples, rate, 0.02)
    if not levels or max(levels) <= 0:
        return -120.0
    floor = max(levels) * 10 ** (-30 / 20.0)
    active = [level for level in levels if level > floor]
    return db(math.sqrt(sum(level * level for level in active) / len(active)))


def stats(path, effects=(), window=0.4):
    """sox's stats of a file after `effects`: {"RMS lev dB": ..., "Pk lev dB": ..., "RMS Pk dB": ...},
    the last over windows of `window` seconds."""
    output = sox([path, "-n"] + list(effects) + ["stats", "-w", str(window)]).stderr.decode("utf-8", "replace")
    values = {}
    for line in output.splitlines():
        match = re.match(r"(RMS lev dB|Pk lev dB|RMS Pk dB)\s+(-?[\d.]+|-inf)", line)
        if match:
            values[match.group(1)] = -120.0 if match.group(2) == "-inf" else float(match.group(2))
    return values


def bed_gain(path, speech_band_target):
    """The gain in dB that brings a bed to its speech-band level, within the full-band ceiling."""
    band = stats(path, ["sinc", SPEECH_BAND])["RMS lev dB"]
    full = stats(path)
    return min(speech_band_target - band, BED_CEILING - full["RMS lev dB"], PEAK_CEILING - full["Pk lev dB"])


def effect_gain(path, target, speech_band_target=None):
    """The gain in dB that brings an effect's loudest 50 ms to `target`, and to at most
    `speech_band_target` in the speech band when given."""
    full = stats(path, window=EFFECT_WINDOW)
    gain = min(target - full["RMS Pk dB"], PEAK_CEILING - full["Pk lev dB"])
    if speech_band_target is not None:
        band = stats(path, ["sinc", SPEECH_BAND], window=EFFECT_WINDOW)
        gain = min(gain, speech_band_target - band["RMS Pk dB"])
    return gain


def level_to(source, output, gain, rate=None):
    """Applies `gain` dB with sox's limiter guarding full scale; resamples to `rate` when given
    (sox's rate effect at its very-high quality)."""
    # sox's gain takes a negative figure after -l as options of its own, and a cut needs no
    # limiter anyway.
    args = [source, "-b", "16", output, "gain"] + (["-l"] if gain > 0 else []) + ["%.2f" % gain]
    if rate is not None:
        # After the limiter, so that nothing it adds reaches above the source's band.
        args += ["rate", "-v", str(rate)]
    sox(args)


def fold_loop(samples, loop_frames, crossfade, channels=1):
    """The first `loop_frames` frames, with what follows them folded over the start: crossfaded
    with equal power (`crossfade` true) or added. Samples are interleaved by `channels`."""
    loop_samples = loop_frames * channels
    out = array.array("h", samples[:loop_samples])
    tail = samples[loop_samples:]
    count = min(len(tail), loop_samples)
    for i in range(count):
        if crossfade:
            angle = 0.5 * math.pi * (i // channels) / (count // channels)
            value = samples[i] * math.sin(angle) + tail[i] * math.cos(angle)
        else:
            value = samples[i] + tail[i]
        out[i] = max(-32768, min(32767, int(round(value))))
    return out


# ---------------------------------------------------------------------------------------------
# Passages: who speaks which part of a dialog's text.

QUOTES = "\"\u201c\u201d"
SPEAKER_MARK = re.compile(r"\{([a-z][a-z0-9_]*)\}")


def without_marks(text):
    """The text as the player reads it: speaker marks removed."""
    return SPEAKER_MARK.sub("", text)


def passages(text, speaker, narrator):
    """Splits a dialog's text at its quotation marks into [(speaker, text)]: what stands in quotes
    is said by `speaker`, the rest by `narrator`; a mark {name} just before a passage gives that
    passage to another speaker. Neighbouring passages of one speaker are joined. Raises ValueError
    when a quotation is not closed."""
    result = []
    inside = False
    pending = None
    current = []
    current_speaker = narrator

    def flush():
        piece = "".join(current).strip()
        if piece:
            if result and result[-1][0] == current_speaker:
                result[-1] = (current_speaker, result[-1][1] + " " + piece)
            else:
                result.append((current_speaker, piece))
        current.clear()

    position = 0
    while position < len(text):
        mark = SPEAKER_MARK.match(text, position)
        if mark:
            pending = mark.group(1)
            position = mark.end()
            continue
        char = text[position]
        position += 1
        if char in QUOTES:
            flush()
            inside = not inside
            current_speaker = pending or (speaker if inside else narrator)
            pending = None
            continue
        if pending and not char.isspace() and not inside and char != "[":
            # A mark before narration: the narration from here on is that speaker's.
            flush()
            current_speaker = pending
            pending = None
        current.append(char)
    if inside:
        raise ValueError("a quotation is not closed")
    flush()
    return result
