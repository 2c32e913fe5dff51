#!/usr/bin/env python3
"""Builds the demo story's ten content archives from the sources in content/.

Usage: build.py BUILD_DIR [--jobs N] [--no-lint]

BUILD_DIR/bin holds the project's tools (kilnpak, fontbake, xmwrite, storylint, kilnimage). Voices
are spoken by espeak-ng, passage by passage, and shaped and encoded as content/shaping.py
describes; sounds come from sox recipes, music from a small synthesizer here or from xmwrite,
pictures from ImageMagick (turned into the engine's CRLE format by kilnimage where the name ends
in .crle) and fonts from fontbake; ready-made WAV and Ogg Vorbis files in content/recorded/ take
the place of the sounds of the same names (see recordings.py). Every generated file is kept in content/.cache/objects under a
hash of everything that went into it (the recipe, the text, the voice, the tool's version), so a
changed text re-synthesizes one file and an unchanged tree rebuilds nothing; every step gives the
same bytes for the same sources, so a rebuilt archive equals the old one. The files are laid out
in content/.cache/stage exactly as the game sees them (stage/plot/plot/... is the archive
data/plot/plot.pak mounted at plot/plot/), checked
with storylint, and packed into data/plot/*.pak and data/res/*.pak at the repository's root; an
archive is packed again only when its files changed.
"""

import array
import concurrent.futures
import contextlib
import hashlib
import math
import operator
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import recordings  # noqa: E402  (after the line above)
import shaping  # noqa: E402
from shaping import audioop, sox

CONTENT = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(CONTENT)
CACHE = os.path.join(CONTENT, ".cache")
OBJECTS = os.path.join(CACHE, "objects")
STAGE = os.path.join(CACHE, "stage")
DATA = os.path.join(ROOT, "data")

# (content root, category) of the ten archives: data/ROOT/CATEGORY.pak holds stage/ROOT/CATEGORY/.
ARCHIVES = [("plot", "plot"), ("plot", "ambient"), ("plot", "dialogs"), ("plot", "music"), ("plot", "res"),
            ("plot", "sfx"), ("res", "dialogs"), ("res", "music"), ("res", "res"), ("res", "sfx")]

# Bump when a generator changes what it writes, so that cached outputs are made again.
GENERATOR_VERSION = "5"

SPEECH_RATE = 22050  # what espeak-ng speaks at
# Speech and music reach the game at the mixer's rate, so that it converts none of them; the
# build resamples speech with sox's very-high-quality rate effect.
GAME_RATE = 44100
BLOCK_SIZE = 65536
# Kept in the stage while a build lays it out (storylint refuses a stage holding it).
INCOMPLETE_MARK = ".incomplete"


def fail(message):
    print("content: " + message, file=sys.stderr)
    sys.exit(1)


def rel(path):
    """A path as the author names it: from the repository's root when it lies inside."""
    relative = os.path.relpath(path, ROOT)
    return path if relative.startswith("..") else relative.replace(os.sep, "/")


@contextlib.contextmanager
def blame(source):
    """Any fault while reading a recipe becomes one message at `source` ("FILE:LINE") and a failed
    build, never a traceback."""
    try:
        yield
    except Exception as error:  # noqa: BLE001 (every fault of a recipe is the author's to mend)
        fail("%s: %s" % (source, error))


def read_text(path):
    """A source file's text (UTF-8, a leading byte-order mark dropped); a file in another encoding
    fails the build at the line of its first stray byte."""
    try:
        data = read_bytes(path)
    except OSError as error:
        fail("%s: cannot be read (%s)" % (rel(path), error.strerror or error))
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        line = data.count(b"\n", 0, error.start) + 1
        byte = data[error.start]
        utf16 = error.start == 0 and data[:2] in (b"\xff\xfe", b"\xfe\xff")
        fail("%s:%d: not UTF-8 (byte 0x%02X; saved as %s?)" % (rel(path), line, byte,
                                                              "UTF-16" if utf16 else "Latin-1"))
    return text[1:] if text.startswith("\ufeff") else text


def numeric(section, key, default, kind=float):
    """A recipe's numeric value; a value that is not a number fails at its line."""
    value = section_value(section, key, default)
    if value is None:
        return None
    try:
        return kind(value)
    except ValueError:
        fail("%s:%d: [%s] %s = %s is not %s" % (section.get("file", "content"),
                                                section.get("lines", {}).get(key, section.get("line", 0)),
                                                section["path"], key, value,
                                                "a whole number" if kind is int else "a number"))


def digest(*parts):
    h = hashlib.sha256()
    for part in parts:
        if isinstance(part, str):
            part = part.encode("utf-8")
        h.update(len(part).to_bytes(8, "little"))
        h.update(part)
    return h.hexdigest()


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def run(args, **kwargs):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)
    if result.returncode != 0:
        raise RuntimeError("command failed: %s\n%s" % (" ".join(shlex.quote(a) for a in args),
                                                       result.stderr.decode("utf-8", "replace")))
    return result


def tool_stamp(path):
    """Identifies a tool's build, so that outputs follow a rebuilt tool."""
    if not os.path.exists(path):
        return "missing"
    return digest(read_bytes(path))


class Job:
    """One generated file: where it goes in the stage, what it depends on, and how to make it."""

    def __init__(self, stage_path, key_parts, make, suffix):
        self.stage_path = stage_path  # relative to STAGE, with "/"
        self.key = digest(GENERATOR_VERSION, stage_path, *key_parts)
        self.make = make  # make(output_path, temp_dir, key)
        self.suffix = suffix
        self.source = None  # "FILE:LINE" of its recipe, for a message when it cannot be made

    def object_path(self):
        return os.path.join(OBJECTS, self.key[:2], self.key + self.suffix)


# ---------------------------------------------------------------------------------------------
# Recipe files: "[path]" opens a section, "name = value" lines follow; "#" starts a comment line.
# A line that starts with white space continues the previous value.


def read_sections(path):
    sections = []
    current = None
    last_key = None
    for number, line in enumerate(read_text(path).replace("\r\n", "\n").split("\n"), 1):
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        if stripped.startswith("[") and stripped.endswith("]"):
            # "file" and "line" say where the section stands, "lines" where each value.
            current = {"path": stripped[1:-1].strip(), "items": [], "file": rel(path), "line": number,
                       "lines": {}}
            sections.append(current)
            last_key = None
            continue
        if current is None:
            fail("%s:%d: a value before the first [section]" % (rel(path), number))
        if line[:1].isspace() and last_key is not None:
            key, value = current["items"][-1]
            current["items"][-1] = (key, value + " " + stripped)
            continue
        if "=" not in stripped:
            fail("%s:%d: expected name = value" % (rel(path), number))
        key, value = stripped.split("=", 1)
        current["items"].append((key.strip(), value.strip()))
        current["lines"].setdefault(key.strip(), number)
        last_key = key.strip()
    return sections


def source_of(section):
    return "%s:%d" % (section["file"], section["line"])


def section_value(section, key, default=None):
    for k, v in section["items"]:
        if k == key:
            return v
    return default


def section_values(section, key):
    return [v for k, v in section["items"] if k == key]


# ---------------------------------------------------------------------------------------------
# Encoding


def encode(wav_path, output_path, quality, key):
    """`key` identifies the file's recipe: the Ogg stream's serial number comes from it, so that
    the same sources give the same bytes (oggenc would pick a random one)."""
    if output_path.endswith(".ogg"):
        serial = int(key[:8], 16) & 0x7FFFFFFF
        run(["oggenc", "-Q", "-q", str(quality), "--serial", str(serial), "-o", output_path, wav_path])
    elif output_path.endswith(".wav"):
        # 16-bit PCM with a plain header, the layout the game's WAV reader expects.
        sox([wav_path, "-b", "16", "-e", "signed-integer", output_path])
    else:
        raise RuntimeError("unknown sound type: " + output_path)


# ---------------------------------------------------------------------------------------------
# Speech


MARKUP = re.compile(r"\[/?(b|i|p|br|pre|c=[^\]]*|/c)\]")


def spoken_text(text):
    """The text as the voice should read it: markup removed, typographic quotes made plain."""
    text = MARKUP.sub(" ", text)
    for a, b in (("\u2019", "'"), ("\u2018", "'"), ("\u201c", '"'), ("\u201d", '"'), ("\u2014", ", "),
                 ("\u2013", ", "), ("\u2026", "...")):
        text = text.replace(a, b)
    return " ".join(text.split())


class Voices:
    """content/voices.txt: one section per speaker: espeak-ng voice, speed, pitch, optional sox
    effects, and who reads the narration in that speaker's dialogs."""

    def __init__(self, path):
        self.voices = {}
        for section in read_sections(path):
            name = section["path"]
            self.voices[name] = {
                "voice": section_value(section, "voice", "en"),
                "speed": section_value(section, "speed", "160"),
                "pitch": section_value(section, "pitch", "50"),
                "gap": section_value(section, "gap", "6"),
                "effects": section_value(section, "effects", ""),
                "narrator": section_value(section, "narrator", name),
            }

    def get(self, speaker, where):
        if speaker not in self.voices:
            fail("%s: no voice named %s in content/voices.txt" % (where, speaker))
        return self.voices[speaker]


def speak(text, voice, temp):
    """16-bit mono PCM at SPEECH_RATE. One espeak-ng run per passage: espeak-ng's library, kept
    in this process, speaks a line a little differently after another voice has spoken, so that
    a line would depend on which others the cache happened to lack."""
    raw = os.path.join(temp, "raw%d.wav" % len(os.listdir(temp)))
    run(["espeak-ng", "-v", voice["voice"], "-s", voice["speed"], "-p", voice["pitch"], "-g", voice["gap"],
         "-w", raw, "--", text])
    rate, samples = shaping.read_wav(raw)
    if rate != SPEECH_RATE:
        raise RuntimeError("espeak-ng spoke at %d Hz" % rate)
    return samples.tobytes()


# Each passage is brought to this loudness before they are joined; the whole line is then raised
# to shaping.SPEECH_LOUDNESS. Silence before a line, between its passages and after it, in seconds.
PASSAGE_LOUDNESS = -24.0
LEAD, BETWEEN, TAIL = 0.05, 0.3, 0.35


def join_passages(pieces, temp):
    """`pieces`: each passage's speech as (16-bit PCM at SPEECH_RATE, voice). Applies each voice's
    effects, evens the passages' loudness and joins them with pauses; returns the line's samples."""
    joined = array.array("h", [0] * int(LEAD * SPEECH_RATE))
    for index, (pcm, voice) in enumerate(pieces):
        samples = array.array("h")
        samples.frombytes(pcm)
        if voice["effects"]:
            raw = os.path.join(temp, "passage%d.wav" % index)
            shaping.write_wav(raw, SPEECH_RATE, samples)
            with_effects = os.path.join(temp, "passage%d_effects.wav" % index)
            sox([raw, with_effects] + shlex.split(voice["effects"]))
            _, samples = shaping.read_wav(with_effects)
        factor = 10 ** ((PASSAGE_LOUDNESS - shaping.gated_loudness(samples, SPEECH_RATE)) / 20.0)
        if audioop is not None:
            scaled = array.array("h")
            scaled.frombytes(audioop.mul(samples.tobytes(), 2, factor))
        else:
            scaled = array.array("h", (max(-32768, min(32767, int(s * factor))) for s in samples))
        if index > 0:
            joined.extend([0] * int(BETWEEN * SPEECH_RATE))
        joined.extend(scaled)
    joined.extend([0] * int(TAIL * SPEECH_RATE))
    return joined


def finish_speech(samples, temp, output, key):
    """Brings a joined line to the speech loudness at the game's rate and encodes it."""
    raw = os.path.join(temp, "line.wav")
    shaping.write_wav(raw, SPEECH_RATE, samples)
    shaped = os.path.join(temp, "shaped.wav")
    gain = shaping.SPEECH_LOUDNESS - shaping.gated_loudness(samples, SPEECH_RATE)
    shaping.level_to(raw, shaped, gain, rate=GAME_RATE)
    encode(shaped, output, 1, key)


def speech_job(stage_path, pieces, espeak_stamp):
    """`pieces`: the line's passages as (spoken text, voice)."""

    def make(output, temp, key):
        spoken = [(speak(text, voice, temp), voice) for text, voice in pieces]
        finish_speech(join_passages(spoken, temp), temp, output, key)

    suffix = os.path.splitext(stage_path)[1]
    job = Job(stage_path, ["speech", repr([(text, sorted(voice.items())) for text, voice in pieces]),
                           espeak_stamp, shaping.SPEECH_STAMP, str(PASSAGE_LOUDNESS)], make, suffix)
    return job


def dialog_pieces(text, speaker, voices, where):
    """A dialog's passages as (spoken text, voice), in order."""
    try:
        split = shaping.passages(text, speaker, voices.get(speaker, where)["narrator"])
    except ValueError as error:
        fail("%s: %s" % (where, error))
    pieces = []
    for who, passage in split:
        spoken = spoken_text(passage)
        if spoken.strip(" .,;:!?'"):
            pieces.append((spoken, voices.get(who, where)))
    return pieces or [(".", voices.get(speaker, where))]


# ---------------------------------------------------------------------------------------------
# Sounds from sox recipes (content/sounds/*.txt)


def level_kind(stage_path):
    """How a sound's level is measured, by where it goes: "ambient" and "music" are beds (speech
    band), the rest effects (loudest 400 ms)."""
    if stage_path.startswith("plot/ambient/"):
        return "ambient"
    if "/music/" in stage_path:
        return "music"
    if stage_path.startswith("res/"):
        return "interface"
    return "effect"


def level_gain(path, kind, level):
    """The gain in dB for a rendered sound of `kind`; `level` overrides the kind's target."""
    if kind == "ambient":
        return shaping.bed_gain(path, float(level or shaping.AMBIENT_SPEECH_BAND))
    if kind == "music":
        return shaping.bed_gain(path, float(level or shaping.MUSIC_SPEECH_BAND))
    if kind == "interface":
        return shaping.effect_gain(path, float(level or shaping.INTERFACE_EFFECT_LOUDNESS))
    return shaping.effect_gain(path, float(level or shaping.EFFECT_LOUDNESS), shaping.EFFECT_SPEECH_BAND)


def fold(path, loop_seconds, crossfade):
    """Makes the file at `path` loop seamlessly at `loop_seconds` (see shaping.fold_loop)."""
    rate, channels, samples = shaping.read_frames(path)
    loop_frames = int(round(loop_seconds * rate))
    frames = len(samples) // channels
    if frames <= loop_frames:
        raise RuntimeError("rendered %.2f s, no longer than its loop of %.2f s" % (frames / rate, loop_seconds))
    shaping.write_frames(path, rate, channels, shaping.fold_loop(samples, loop_frames, crossfade, channels))


def layer_placement(layer):
    """A layer's sox effects and where it sits: "pan P synth ..." puts it at P (-1 left, 1 right),
    "pan A>B synth ..." moves it from A to B over its length; without "pan" it stays as made."""
    words = shlex.split(layer)
    if not words or words[0] != "pan":
        return words, None
    if len(words) < 3:
        raise RuntimeError("pan needs a position and then the layer: " + layer)
    start, _, end = words[1].partition(">")
    try:
        placement = (float(start), float(end or start))
    except ValueError:
        raise RuntimeError("pan takes P or A>B, from -1 (left) to 1 (right): " + layer)
    if not all(-1 <= p <= 1 for p in placement):
        raise RuntimeError("pan takes positions from -1 (left) to 1 (right): " + layer)
    return words[2:], placement


def check_numbers(section, kinds):
    """Fails at the line of the first value of `kinds` ({name: float or int}) that is no number."""
    for key, kind in kinds.items():
        numeric(section, key, None, kind)


def sound_job(section, source_name):
    stage_path = section["path"]
    check_numbers(section, {"level": float, "rate": int, "loop": float, "quality": float})
    level = section_value(section, "level")
    rate = section_value(section, "rate", str(GAME_RATE))
    loop = section_value(section, "loop")
    # Vorbis leaves a small step where a stream ends and starts at its lower qualities; a loop
    # of slow, smooth noise would click there.
    quality = section_value(section, "quality", "6" if loop else "2")
    layers = section_values(section, "layer")
    after = section_value(section, "mix", "")
    if not layers:
        fail("%s: [%s] has no layer" % (source_name, stage_path))
    if stage_path.startswith("plot/ambient/") and not loop:
        fail("%s: [%s] is an ambience, which the game loops: give it loop = SECONDS and layers a few "
             "seconds longer" % (source_name, stage_path))

    # Beds are made in stereo, for listeners in headphones: a synth with one generator sounds in
    # the middle of the head, one with two generators ("brownnoise brownnoise") fills it, and
    # "pan" places a layer or moves it across. Effects stay mono: the game plays them in the middle.
    channels = 2 if stage_path.startswith("plot/ambient/") else 1
    for layer in layers:
        try:
            if layer_placement(layer)[1] and channels != 2:
                fail("%s: [%s] places a layer, which only beds (made in stereo) can" % (source_name, stage_path))
        except RuntimeError as error:
            fail("%s: [%s] %s" % (source_name, stage_path, error))

    def make(output, temp, key):
        inputs = []
        for i, layer in enumerate(layers):
            path = os.path.join(temp, "layer%d.wav" % i)
            effects, placement = layer_placement(layer)
            sox(["-n", "-r", rate, "-c", str(channels), "-b", "16", path] + effects)
            if placement:
                file_rate, _, samples = shaping.read_frames(path)
                shaping.write_frames(path, file_rate, 2, shaping.place(samples, *placement))
            inputs.append(path)
        mixed = os.path.join(temp, "mixed.wav")
        if len(inputs) == 1:
            sox([inputs[0], mixed] + shlex.split(after))
        else:
            sox(["-m"] + inputs + [mixed] + shlex.split(after))
        if loop:
            fold(mixed, float(loop), crossfade=True)
        final = os.path.join(temp, "final.wav")
        shaping.level_to(mixed, final, level_gain(mixed, level_kind(stage_path), level))
        encode(final, output, quality, key)

    kind = level_kind(stage_path)
    stamp = shaping.BED_STAMP if kind in ("ambient", "music") else shaping.EFFECT_STAMP
    return Job(stage_path, ["sound", repr(section["items"]), kind, stamp, quality, "channels", str(channels)], make,
               os.path.splitext(stage_path)[1])


# ---------------------------------------------------------------------------------------------
# Music from note recipes (content/music/*.txt), rendered by a small synthesizer


NOTE_NAMES = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


def note_frequency(name):
    match = re.fullmatch(r"([a-gA-G])([#b]?)(-?\d)", name)
    if not match:
        raise RuntimeError("bad note " + name)
    semitone = NOTE_NAMES[match.group(1).lower()]
    if match.group(2) == "#":
        semitone += 1
    elif match.group(2) == "b":
        semitone -= 1
    midi = 12 * (int(match.group(3)) + 1) + semitone
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def render_music(section, rate, output_wav):
    """Voices play sequences of notes ("E4:2" is E4 for two beats, "r:1" a rest, "C4+E4+G4:4" a chord).
    Returns the length of the piece in seconds, without the tail in which its last notes ring on."""
    tempo = float(section_value(section, "tempo", "80"))
    beat = 60.0 / tempo
    repeat = int(section_value(section, "repeat", "1"))
    tracks = []
    for value in section_values(section, "voice"):
        settings, _, notes = value.partition(":")
        parts = dict(p.split("=") for p in settings.split())
        tracks.append((parts, notes.split()))
    length = 0.0
    for parts, notes in tracks:
        length = max(length, sum(float(n.rpartition(":")[2]) for n in notes) * beat)
    length *= repeat
    tail = float(section_value(section, "tail", "4"))
    count = int((length + tail) * rate)
    # A voice with "pan" sits there between the ears (-1 left, 1 right, equal power); a piece
    # with any such voice is made in stereo.
    stereo = any("pan" in parts for parts, _ in tracks)
    mixes = [[0.0] * count for _ in range(2 if stereo else 1)]
    cache = {}
    for parts, notes in tracks:
        if stereo:
            angle = (float(parts.get("pan", "0")) + 1) * math.pi / 4
            gains = [math.cos(angle) * math.sqrt(2), math.sin(angle) * math.sqrt(2)]
        else:
            gains = [1.0]
        start = 0.0
        for _ in range(repeat):
            for note in notes:
                pitch, _, beats = note.rpartition(":")
                duration = float(beats) * beat
                if pitch != "r":
                    for single in pitch.split("+"):
                        key = (repr(sorted(parts.items())), single, duration)
                        if key not in cache:
                            cache[key] = note_samples(parts, note_frequency(single), duration, rate)
                        samples = cache[key]
                        first = int(start * rate)
                        last = min(count, first + len(samples))
                        for mix, gain in zip(mixes, gains):
                            placed = samples[:last - first] if gain == 1.0 else [x * gain for x in samples[:last - first]]
                            mix[first:last] = list(map(operator.add, mix[first:last], placed))
                start += duration
    # Half of full scale: the folded loop adds the tail onto the start.
    peak = max(1e-9, max(max(abs(s) for s in mix) for mix in mixes))
    scale = min(1.0, 0.5 / peak) * 32767
    if stereo:
        interleaved = (value for pair in zip(*mixes) for value in pair)
    else:
        interleaved = iter(mixes[0])
    pcm = array.array("h", (int(s * scale) for s in interleaved))
    shaping.write_frames(output_wav, rate, len(mixes), pcm)
    return length


def note_samples(parts, frequency, duration, rate):
    """One note of a voice: its waveform under an attack, hold and release envelope."""
    kind = parts.get("wave", "sine")
    volume = float(parts.get("volume", "0.2"))
    attack = max(1, int(float(parts.get("attack", "0.02")) * rate))
    release = max(1, int(float(parts.get("release", "0.3")) * rate))
    frequency *= 2 ** int(parts.get("octave", "0"))
    held = int(duration * rate)
    total = held + release
    step = 2 * math.pi * frequency / rate
    decay = float(parts.get("decay", "2.5")) / rate
    sin = math.sin
    exp = math.exp
    if kind == "triangle":
        wave_at = [2 / math.pi * math.asin(sin(step * n)) for n in range(total)]
    elif kind == "bell":
        wave_at = [(0.7 * sin(step * n) + 0.25 * sin(step * n * 2.76) + 0.1 * sin(step * n * 5.4)) * exp(-n * decay)
                   for n in range(total)]
    elif kind == "pad":
        wave_at = [0.6 * sin(step * n) + 0.3 * sin(step * n * 1.004 + 1) + 0.15 * sin(step * n * 2) for n in range(total)]
    elif kind == "pluck":
        wave_at = [(sin(step * n) + 0.5 * sin(step * n * 2) * exp(-n * decay * 3)) * exp(-n * decay)
                   for n in range(total)]
    else:
        wave_at = [sin(step * n) for n in range(total)]
    envelope = [min(1.0, n / attack) if n < held else max(0.0, 1.0 - (n - held) / release) for n in range(total)]
    return [w * e * volume for w, e in zip(wave_at, envelope)]


def music_job(section, source_name):
    """A piece of music loops: the tail in which its last notes ring on is added over its start."""
    stage_path = section["path"]
    check_numbers(section, {"tempo": float, "repeat": int, "tail": float, "level": float, "quality": float})
    rate = numeric(section, "rate", str(GAME_RATE), int)
    quality = section_value(section, "quality", "2")
    level = section_value(section, "level")

    def make(output, temp, key):
        wav = os.path.join(temp, "music.wav")
        length = render_music(section, rate, wav)
        mixed = os.path.join(temp, "mixed.wav")
        sox([wav, mixed] + shlex.split(section_value(section, "mix", "")))
        fold(mixed, length, crossfade=False)
        shaped = os.path.join(temp, "shaped.wav")
        shaping.level_to(mixed, shaped, level_gain(mixed, "music", level))
        encode(shaped, output, quality, key)

    return Job(stage_path, ["music", repr(section["items"]), shaping.BED_STAMP], make,
               os.path.splitext(stage_path)[1])


def module_job(stage_path, recipe_path, xmwrite):
    recipe = read_bytes(recipe_path)

    def make(output, temp, key):
        run([xmwrite, recipe_path, output])

    return Job(stage_path, ["module", recipe, tool_stamp(xmwrite)], make, ".xm")


# ---------------------------------------------------------------------------------------------
# Pictures (content/pictures/*.txt): each section is one ImageMagick command; the output is appended.
# A section named "[@name]" is a scene, not a picture: an argument "@name" in a picture's command
# stands for the scene's arguments, so that a splash and a dimmed background share one drawing.
# "{label:ID}" inside an argument stands for the text of that interface label, so that a picture
# that shows what the game also reads aloud (the credits) is written once.

LABEL_REFERENCE = re.compile(r"\{label:([^}]+)\}")


def interface_label_texts():
    """The display text of every label of ui_sound_list.xml, by identifier."""
    root = xml_root(os.path.join(CONTENT, "interface", "xml", "ui_sound_list.xml"))
    return {(entry.findtext("id") or ""): (entry.findtext("name") or "") for entry in root.iter("sound")}


def with_label_texts(arg, stage_path, labels):
    if labels is None and LABEL_REFERENCE.search(arg):
        labels = interface_label_texts()

    def text(match):
        if match.group(1) not in labels:
            raise ValueError("[%s] names no interface label %s of ui_sound_list.xml" % (stage_path, match.group(1)))
        return labels[match.group(1)]

    return LABEL_REFERENCE.sub(text, arg)


def convert_program():
    for candidate in ("/usr/bin/convert", shutil.which("convert")):
        if candidate and os.path.exists(candidate):
            return candidate
    fail("ImageMagick's convert is missing (run ./setup.sh)")


# No dates or comments in the file, and 8 bits a channel: the game reads no more, and ImageMagick
# would otherwise write gradients with 16.
OUTPUT_OPTIONS = ["-strip", "-depth", "8"]


def read_pictures(pictures_dir):
    """The picture sections of every recipe file, and the scenes by name ("@name")."""
    pictures = []
    scenes = {}
    for name in sorted(os.listdir(pictures_dir)):
        if name.endswith(".txt"):
            for section in read_sections(os.path.join(pictures_dir, name)):
                if section["path"].startswith("@"):
                    with blame(source_of(section)):
                        scenes[section["path"]] = shlex.split(section_value(section, "draw", ""))
                else:
                    pictures.append(section)
    return pictures, scenes


def picture_job(section, convert, kilnimage, scenes, labels=None):
    """A .crle picture is drawn as PNG and turned into the engine's run-length format by kilnimage.
    `labels` are the interface label texts by identifier, read when None and needed."""
    stage_path = section["path"]

    def expand(words, within):
        """A scene's words stand for its name; a scene may name other scenes, never itself."""
        args = []
        for arg in words:
            if arg.startswith("@") and not arg.startswith("@fonts/"):
                if arg not in scenes:
                    raise ValueError("[%s] names no scene [%s] of content/pictures" % (stage_path, arg))
                if arg in within:
                    raise ValueError("[%s]: scene [%s] names itself through %s" % (stage_path, arg, " ".join(within)))
                args.extend(expand(scenes[arg], within + [arg]))
            else:
                args.append(with_label_texts(arg, stage_path, labels))
        return args

    args = expand(shlex.split(section_value(section, "draw", "")), [])
    font_dir = "/usr/share/fonts/truetype/dejavu/"
    args = [a.replace("@fonts/", font_dir) for a in args]
    extension = os.path.splitext(stage_path)[1]
    crle = extension == ".crle"
    if crle and not os.path.exists(kilnimage):
        fail("%s is missing: build the project first" % kilnimage)

    def make(output, temp, key):
        target = os.path.join(temp, "picture" + (".png" if crle else extension))
        run([convert] + args + OUTPUT_OPTIONS + [target])
        if not os.path.exists(target):
            raise RuntimeError("convert wrote no picture")
        if crle:
            converted = os.path.join(temp, "picture.crle")
            run([kilnimage, target, converted])
            target = converted
        shutil.copyfile(target, output)

    key = ["picture", repr(OUTPUT_OPTIONS), repr(args)] + (["crle", tool_stamp(kilnimage)] if crle else [])
    return Job(stage_path, key, make, extension)


# ---------------------------------------------------------------------------------------------
# Fonts (content/fonts/fonts.txt): rendered by fontbake into NAME.png and NAME.xml side by side.


def font_jobs(section, fontbake):
    stage_path = section["path"]  # res/res/fonts/menu
    source = section_value(section, "font")
    size = section_value(section, "size", "16")
    oblique = section_value(section, "oblique", "no") == "yes"
    numeric(section, "size", "16", int)
    if not source:
        fail("%s:%d: [%s] names no font" % (section["file"], section["line"], stage_path))
    source_path = os.path.join("/usr/share/fonts/truetype/dejavu", source)
    if not os.path.exists(source_path):
        fail("%s:%d: [%s] font = %s, which is not in %s" % (section["file"], section["lines"]["font"], stage_path,
                                                          source, os.path.dirname(source_path)))
    key = ["font", source, size, str(oblique), tool_stamp(fontbake),
           digest(read_bytes(source_path)) if os.path.exists(source_path) else "missing"]
    def render(output, temp, extension):
        base = os.path.join(temp, "font")
        run([fontbake, source_path, size, base] + (["--oblique"] if oblique else []))
        shutil.copyfile(base + extension, output)

    return [Job(stage_path + ".png", key + ["png"], lambda o, t, _: render(o, t, ".png"), ".png"),
            Job(stage_path + ".xml", key + ["xml"], lambda o, t, _: render(o, t, ".xml"), ".xml")]


# ---------------------------------------------------------------------------------------------
# Lists that name generated sounds


def xml_root(path):
    text = read_text(path)
    try:
        return ET.fromstring(text)
    except ET.ParseError as error:
        fail("%s:%d: not well-formed XML: %s" % (rel(path), error.position[0],
                                                 re.sub(r": line \d+, column \d+$", "", str(error))))


def story_speech_jobs(voices, espeak_stamp):
    """Every dialog of plot/plot/dialog_list.xml is spoken from its text file under content/story/res/.

    The speaker is the part of the file name before its first underscore (harbour/orla_kiln.ogg is
    spoken by orla), so a line's voice is visible wherever the line is named. What stands in
    quotation marks is the speaker's; the rest is read by the speaker's narrator (voices.txt), and
    a mark such as {tobin} gives the passage after it to another voice."""
    jobs = []
    lists = os.path.join(CONTENT, "story", "plot")
    for name in ("dialog_list.xml",):
        root = xml_root(os.path.join(lists, name))
        for entry in root:
            file = (entry.findtext("generic/file") or "").replace("\\", "/")
            if not file:
                continue
            text_path = os.path.join(CONTENT, "story", "res", os.path.splitext(file)[0] + ".txt")
            if not os.path.exists(text_path):
                continue  # storylint reports the missing text and sound
            speaker = os.path.basename(file).split("_", 1)[0]
            text = read_text(text_path)
            pieces = dialog_pieces(text, speaker, voices, rel(text_path))
            jobs.append(speech_job("plot/dialogs/" + file, pieces, espeak_stamp))
            jobs[-1].source = rel(text_path)
    return jobs


def lines_as_sentences(text):
    """A label written over several lines (the credits) is read with a sentence's pause at the end
    of each line, as a list of names would be read aloud."""
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    if len(lines) < 2:
        return text
    return " ".join(line if line[-1] in ".,:;!?" else line + "." for line in lines)


def label_speech_jobs(voices, espeak_stamp, recipe_paths):
    """Interface labels, key names and help are spoken from their name; a label whose file has a
    sound recipe (the volume screen's test sounds) is made from that instead."""
    jobs = []
    xml_dir = os.path.join(CONTENT, "interface", "xml")
    voice = voices.get("interface", "content/voices.txt")
    for name in ("ui_sound_list.xml", "keyboard_sound_list.xml", "help_sound_list.xml"):
        root = xml_root(os.path.join(xml_dir, name))
        for entry in root.iter("sound"):
            file = (entry.findtext("file") or "").replace("\\", "/")
            if not file or ("res/dialogs/" + file) in recipe_paths:
                continue
            spoken = lines_as_sentences(entry.findtext("speech") or entry.findtext("name") or "")
            jobs.append(speech_job("res/dialogs/" + file, [(spoken_text(spoken) or ".", voice)], espeak_stamp))
            jobs[-1].source = rel(os.path.join(xml_dir, name))
    return jobs


def displayed_texts(files):
    """Dialog texts reach the game without their speaker marks: a text that has any is written to
    the cache without them, and staged from there."""
    result = []
    for stage_path, path in files:
        if path.endswith(".txt"):
            text = read_text(path)
            shown = shaping.without_marks(text)
            if shown != text:
                data = shown.encode("utf-8")
                path = os.path.join(OBJECTS, "text", digest(data) + ".txt")
                if not os.path.exists(path):
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "wb") as f:
                        f.write(data)
        result.append((stage_path, path))
    return result


def source_files(source_dir, stage_dir):
    """Files copied as they are: (stage path, source path)."""
    result = []
    for folder, _, files in os.walk(source_dir):
        for name in files:
            if name.startswith(".") or name.endswith("~"):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, source_dir).replace(os.sep, "/")
            result.append((stage_dir + "/" + relative, path))
    return result


# ---------------------------------------------------------------------------------------------


def with_recordings(jobs, recorded_dir):
    """`jobs` with the ready-made sounds of `recorded_dir` (see recordings.py) in place of the sounds
    of the same names. Every file there that the game could not play is named, and the build stops."""
    found, problems = recordings.find(recorded_dir)
    for path, problem in problems:
        print("content: %s: %s" % (rel(path), problem), file=sys.stderr)
    if problems:
        sys.exit(1)
    made = {job.stage_path for job in jobs}
    targets = {}
    for stage_path, source in found:
        target = recordings.target_of(stage_path, made)
        if target in targets:
            fail("%s and %s are both recordings of %s" % (rel(targets[target]), rel(source), target))
        targets[target] = source
    kept = [job for job in jobs if job.stage_path not in targets]
    for target, source in sorted(targets.items()):
        def make(output, temp, key, source=source, target=target):
            recordings.make(source, target, output, temp, key, encode)

        key = ["recording", digest(read_bytes(source)), os.path.splitext(source)[1].lower(),
               str(recordings.OGG_QUALITY), str(recordings.GAME_RATE)]
        kept.append(Job(target, key, make, os.path.splitext(target)[1]))
        kept[-1].source = rel(source)
    return kept


def produce(job):
    target = job.object_path()
    if os.path.exists(target):
        return False
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with tempfile.TemporaryDirectory(dir=CACHE) as temp:
        output = os.path.join(temp, "out" + job.suffix)
        job.make(output, temp, job.key)
        os.replace(output, target)
    return True


def place(stage_path, source):
    """Puts a file into the stage unless an identical one is there."""
    target = os.path.join(STAGE, stage_path)
    if os.path.exists(target) and os.path.getsize(target) == os.path.getsize(source) and \
            read_bytes(target) == read_bytes(source):
        return
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(source, target)


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("-"):
        fail("usage: build.sh BUILD_DIR [--jobs N] [--no-lint]")
    build_dir = os.path.abspath(args[0])
    # Most of a job is waiting for short-lived programs to start, so run more jobs than cores.
    jobs_count = 4 * (os.cpu_count() or 2)
    lint = True
    i = 1
    while i < len(args):
        if args[i] == "--jobs" and i + 1 < len(args):
            if not args[i + 1].isdigit():
                fail("--jobs takes a number, not " + args[i + 1])
            jobs_count = max(1, int(args[i + 1]))
            i += 2
        elif args[i] == "--no-lint":
            lint = False
            i += 1
        else:
            fail("unknown option " + args[i])
    bin_dir = os.path.join(build_dir, "bin")
    kilnpak = os.path.join(bin_dir, "kilnpak")
    fontbake = os.path.join(bin_dir, "fontbake")
    xmwrite = os.path.join(bin_dir, "xmwrite")
    storylint = os.path.join(bin_dir, "storylint")
    kilnimage = os.path.join(bin_dir, "kilnimage")
    for tool in ("espeak-ng", "sox", "oggenc"):
        if shutil.which(tool) is None:
            fail(tool + " is missing (run ./setup.sh)")
    if not os.path.exists(fontbake):
        fail("%s is missing: build the project first" % fontbake)

    started = time.time()
    os.makedirs(OBJECTS, exist_ok=True)
    # Until the stage is laid out again it no longer matches the sources: the mark says so to
    # storylint, which refuses a stage so marked, and stays when the build fails.
    os.makedirs(STAGE, exist_ok=True)
    with open(os.path.join(STAGE, INCOMPLETE_MARK), "w") as f:
        f.write("a content build started here and has not finished\n")
    voices = Voices(os.path.join(CONTENT, "voices.txt"))
    espeak_stamp = run(["espeak-ng", "--version"]).stdout.decode().strip()
    convert = convert_program()

    jobs = []
    recipe_paths = set()
    sounds_dir = os.path.join(CONTENT, "sounds")
    for name in sorted(os.listdir(sounds_dir)):
        if name.endswith(".txt"):
            for section in read_sections(os.path.join(sounds_dir, name)):
                with blame(source_of(section)):
                    jobs.append(sound_job(section, name))
                jobs[-1].source = source_of(section)
                recipe_paths.add(section["path"])
    music_dir = os.path.join(CONTENT, "music")
    for name in sorted(os.listdir(music_dir)):
        path = os.path.join(music_dir, name)
        if name.endswith(".txt"):
            for section in read_sections(path):
                with blame(source_of(section)):
                    jobs.append(music_job(section, name))
                jobs[-1].source = source_of(section)
        elif name.endswith(".xmr"):
            if not os.path.exists(xmwrite):
                fail("%s is missing: build the project first" % xmwrite)
            jobs.append(module_job("plot/music/" + name[:-4] + ".xm", path, xmwrite))
            jobs[-1].source = rel(path)
    pictures, scenes = read_pictures(os.path.join(CONTENT, "pictures"))
    labels = interface_label_texts()
    for section in pictures:
        with blame(source_of(section)):
            jobs.append(picture_job(section, convert, kilnimage, scenes, labels))
        jobs[-1].source = source_of(section)
    for section in read_sections(os.path.join(CONTENT, "fonts", "fonts.txt")):
        with blame(source_of(section)):
            jobs.extend(font_jobs(section, fontbake))
        jobs[-1].source = jobs[-2].source = source_of(section)
    jobs.extend(story_speech_jobs(voices, espeak_stamp))
    jobs.extend(label_speech_jobs(voices, espeak_stamp, recipe_paths))
    jobs = with_recordings(jobs, os.path.join(CONTENT, "recorded"))

    seen = {}
    for job in jobs:
        if job.stage_path in seen:
            fail("two recipes make " + job.stage_path)
        seen[job.stage_path] = job

    made = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs_count) as pool:
        futures = {pool.submit(produce, job): job for job in jobs}
        for future in concurrent.futures.as_completed(futures):
            try:
                made += int(bool(future.result()))
            except Exception as error:  # noqa: BLE001 (named at its recipe, never a traceback)
                job = futures[future]
                fail("%s: [%s] %s" % (job.source or "content", job.stage_path, error))

    # Lay out the stage: copied sources and generated files; anything else there is stale.
    wanted = {}
    copied = source_files(os.path.join(CONTENT, "story", "plot"), "plot/plot") + \
        source_files(os.path.join(CONTENT, "story", "res"), "plot/res") + \
        source_files(os.path.join(CONTENT, "interface", "xml"), "res/res/xml")
    wanted.update(dict(displayed_texts(copied)))
    for job in jobs:
        wanted[job.stage_path] = job.object_path()
    for stage_path, source in wanted.items():
        place(stage_path, source)
    for folder, _, files in os.walk(STAGE):
        for name in files:
            relative = os.path.relpath(os.path.join(folder, name), STAGE).replace(os.sep, "/")
            if relative not in wanted and relative != INCOMPLETE_MARK:
                os.remove(os.path.join(folder, name))

    # storylint names the author's files, not their staged copies: the stage lists them.
    with open(os.path.join(STAGE, "sources.txt"), "w", encoding="utf-8") as f:
        for stage_path, source in sorted(copied):
            f.write("%s\t%s\n" % (stage_path, os.path.relpath(source, ROOT).replace(os.sep, "/")))
    os.remove(os.path.join(STAGE, INCOMPLETE_MARK))

    if lint:
        if not os.path.exists(storylint):
            fail("%s is missing: build the project first" % storylint)
        result = subprocess.run([storylint, STAGE], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        output = result.stdout.decode("utf-8", "replace") + result.stderr.decode("utf-8", "replace")
        print(output.rstrip("\n") if result.returncode != 0 else output.strip().splitlines()[-1])
        if result.returncode != 0:
            fail("storylint found errors in the content (above)")

    if not os.path.exists(kilnpak):
        fail("%s is missing: build the project first" % kilnpak)
    packed = 0
    for root, category in ARCHIVES:
        folder = os.path.join(STAGE, root, category)
        os.makedirs(folder, exist_ok=True)
        manifest = sorted((p, os.path.getsize(os.path.join(STAGE, p)), wanted[p]) for p in wanted
                          if p.startswith(root + "/" + category + "/"))
        stamp = digest(repr(manifest), tool_stamp(kilnpak), str(BLOCK_SIZE))
        archive = os.path.join(DATA, root, category + ".pak")
        stamp_path = os.path.join(CACHE, "packed", root + "_" + category + ".stamp")
        if os.path.exists(archive) and os.path.exists(stamp_path) and open(stamp_path).read() == stamp:
            continue
        os.makedirs(os.path.dirname(archive), exist_ok=True)
        os.makedirs(os.path.dirname(stamp_path), exist_ok=True)
        temp_archive = archive + ".new"
        run([kilnpak, "create", temp_archive, folder, "--block-size", str(BLOCK_SIZE)])
        os.replace(temp_archive, archive)
        with open(stamp_path, "w") as f:
            f.write(stamp)
        packed += 1

    total = sum(os.path.getsize(os.path.join(DATA, r, c + ".pak")) for r, c in ARCHIVES)
    print("content: %d files, %d made, %d archives packed, %.1f MiB in data/, %.1f s" %
          (len(wanted), made, packed, total / 1048576.0, time.time() - started))


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # noqa: BLE001 (a fault not yet named at its source: still no traceback)
        fail("the build failed: %s: %s" % (type(error).__name__, error))
