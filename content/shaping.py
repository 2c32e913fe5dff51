"""How the content build shapes sound: levels set by measured loudness, loops made seamless, dialogs
split into passages by speaker. Used by build.py.

Levels. Speech is brought to a loudness (the mean power of the 20 ms frames within 30 dB of the
loudest, so that pauses do not count), with a limiter keeping its peaks under full scale. Beds
(ambience and music) are set by their long-term level in the speech band (300 to 3400 Hz), which
is what masks a voice, and never louder than a full-band ceiling, so that a rumble with little in
the speech band is not raised into a roar. Effects are set by their loudest 400 ms. The figures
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

SPEECH_LOUDNESS = -15.0  # dBFS, gated
AMBIENT_SPEECH_BAND = -32.0  # dBFS, long-term, 300 to 3400 Hz
MUSIC_SPEECH_BAND = -31.0
BED_CEILING = -20.0  # dBFS, long-term, full band
EFFECT_LOUDNESS = -20.0  # dBFS, loudest 400 ms
INTERFACE_EFFECT_LOUDNESS = -18.0
PEAK_CEILING = -1.0  # dBFS
SPEECH_BAND = "300-3400"
# Part of every generated sound's cache key, so that a changed level makes the sounds again.
LEVELS_STAMP = repr((SPEECH_LOUDNESS, AMBIENT_SPEECH_BAND, MUSIC_SPEECH_BAND, BED_CEILING, EFFECT_LOUDNESS,
                     INTERFACE_EFFECT_LOUDNESS, PEAK_CEILING, SPEECH_BAND))


def run(args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError("command failed: %s\n%s" % (" ".join(args), result.stderr.decode("utf-8", "replace")))
    return result


def sox(args):
    """sox in repeatable mode: its noise and dither are seeded the same on every run."""
    return run(["sox", "-R"] + args)


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise RuntimeError("%s: expected 16-bit mono" % path)
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
        return w.getframerate(), samples


def write_wav(path, rate, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples.tobytes())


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


def stats(path, effects=()):
    """sox's stats of a file after `effects`: {"RMS lev dB": ..., "Pk lev dB": ..., "RMS Pk dB": ...}."""
    output = sox([path, "-n"] + list(effects) + ["stats", "-w", "0.4"]).stderr.decode("utf-8", "replace")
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


def effect_gain(path, target):
    full = stats(path)
    return min(target - full["RMS Pk dB"], PEAK_CEILING - full["Pk lev dB"])


def level_to(source, output, gain, rate=None):
    """Applies `gain` dB with sox's limiter guarding full scale; resamples to `rate` when given
    (sox's rate effect at its very-high quality)."""
    args = [source, "-b", "16", output]
    if rate is not None:
        args += ["rate", "-v", str(rate)]
    sox(args + ["gain", "-l", "%.2f" % gain])


def fold_loop(samples, loop_frames, crossfade):
    """The first `loop_frames` samples, with what follows them folded over the start: crossfaded
    with equal power (`crossfade` true) or added."""
    out = array.array("h", samples[:loop_frames])
    tail = samples[loop_frames:]
    count = min(len(tail), loop_frames)
    for i in range(count):
        if crossfade:
            angle = 0.5 * math.pi * i / count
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
