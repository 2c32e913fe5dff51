"""Ready-made sounds: WAV or Ogg Vorbis files that an author places under content/recorded/, laid
out as the game finds them. content/recorded/plot/dialogs/harbour/orla_kiln.wav is the dialog file
harbour/orla_kiln; plot/sfx/, plot/ambient/ and plot/music/ hold the story's effects, ambiences
and music, res/dialogs/, res/sfx/ and res/music/ the interface's. Used by build.py.

A recording takes the place of the sound that the build would make under the same name, in the
format that name has (the lists name the file): a recorder's orla_kiln.wav replaces the spoken
orla_kiln.ogg and is encoded to Ogg Vorbis. A recording that replaces nothing keeps its own name.

The game plays 16-bit PCM WAV (a plain header) and Ogg Vorbis, mono or stereo, at 11025, 22050 or
44100 Hz, and nothing else: a recording already so is staged byte for byte; any other (24-bit or
floating-point samples, 48000 Hz, more channels, an extended WAV header) is converted to 16 bits,
at most two channels and 44100 Hz. Levels are left as recorded.
"""

import os
import subprocess

# The stage folders of the sound archives, the only places where the game looks for sounds.
SOUND_FOLDERS = ("plot/dialogs/", "plot/sfx/", "plot/ambient/", "plot/music/", "res/dialogs/", "res/sfx/",
                 "res/music/")
PLAYABLE_RATES = (11025, 22050, 44100)
GAME_RATE = 44100
# Vorbis quality for a recording that has to be encoded again: well above the synthesized
# speech's 1, since a recording carries detail that is worth keeping.
OGG_QUALITY = 5
# Enough of a file for its headers: a WAV's fmt chunk, an Ogg stream's first page.
HEADER_BYTES = 512


def header_problem(path):
    """Why the file cannot be a recording the game plays, from its first bytes; None when it may be."""
    extension = os.path.splitext(path)[1].lower()
    with open(path, "rb") as f:
        head = f.read(HEADER_BYTES)
    if extension == ".wav":
        if head[:4] != b"RIFF" or head[8:12] != b"WAVE":
            return "not a WAV file (it does not begin with RIFF ... WAVE)"
    elif extension == ".ogg":
        if head[:4] != b"OggS":
            return "not an Ogg file (it does not begin with OggS)"
        if b"\x01vorbis" not in head:
            return "an Ogg file, but not Ogg Vorbis, the only kind the game plays (export it as Vorbis)"
    else:
        return "not a recording the build takes: only .wav (PCM) and .ogg (Ogg Vorbis) files"
    return None


def sound_info(path):
    """(rate, channels, encoding) as sox reads them from the file's header ("16-bit Signed Integer
    PCM", "Vorbis"); RuntimeError with sox's words when it cannot read it."""
    result = subprocess.run(["sox", "--i", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    fields = {}
    for line in result.stdout.decode("utf-8", "replace").splitlines():
        name, _, value = line.partition(":")
        fields[name.strip()] = value.strip()
    try:
        if result.returncode != 0:
            raise ValueError
        return int(float(fields["Sample Rate"])), int(fields["Channels"]), fields.get("Sample Encoding", "")
    except (KeyError, ValueError):
        raise RuntimeError("cannot be read as a sound: " + sox_words(result.stderr)) from None


def sox_words(stderr):
    """sox's last message without its program name and the file's path."""
    lines = [line for line in stderr.decode("utf-8", "replace").splitlines() if line.strip()]
    last = lines[-1] if lines else "sox failed"
    if "': " in last:
        return last.split("': ", 1)[1]  # after "can't open input file `PATH'"
    return last.split(": ", 1)[1] if last.startswith("sox FAIL") and ": " in last else last


def plays_as_it_is(path, target, info):
    """True when the game plays the file as it is, under the target's name."""
    rate, channels, encoding = info
    if rate not in PLAYABLE_RATES or not 1 <= channels <= 2:
        return False
    if os.path.splitext(path)[1].lower() != os.path.splitext(target)[1].lower():
        return False
    if target.lower().endswith(".ogg"):
        return encoding == "Vorbis"
    with open(path, "rb") as f:
        head = f.read(HEADER_BYTES)
    # The game's WAV reader takes the plain PCM format tag (1), not the extended one (0xFFFE).
    return head[20:22] == b"\x01\x00" and encoding == "16-bit Signed Integer PCM"


def find(recorded_dir):
    """Every recording as (stage path, source path), sorted; a file in a folder where the game does
    not look for sounds, or with a name the build does not take, is an error named at its path."""
    found = []
    problems = []
    if not os.path.isdir(recorded_dir):
        return found, problems
    for folder, folders, files in os.walk(recorded_dir):
        folders[:] = sorted(name for name in folders if not name.startswith("."))
        for name in sorted(files):
            if name.startswith(".") or name.endswith("~"):
                continue
            path = os.path.join(folder, name)
            stage_path = os.path.relpath(path, recorded_dir).replace(os.sep, "/")
            if not stage_path.startswith(SOUND_FOLDERS):
                problems.append((path, "is not in a folder where the game finds sounds: put it under recorded/ in "
                                       "one of " + ", ".join(f.rstrip("/") for f in SOUND_FOLDERS)))
                continue
            problem = header_problem(path)
            if not problem:
                try:
                    sound_info(path)
                except RuntimeError as error:
                    problem = str(error)
            if problem:
                problems.append((path, problem))
                continue
            found.append((stage_path, path))
    return found, problems


def target_of(stage_path, made_paths):
    """The stage path a recording fills: a made sound of the same name with either extension, which
    it replaces, or else its own."""
    stem = os.path.splitext(stage_path)[0]
    for extension in (".ogg", ".wav"):
        if stem + extension in made_paths:
            return stem + extension
    return stage_path


def make(source, target, output, temp, key, encode):
    """Writes the recording `source` to `output` in the form the game plays for `target`;
    `encode(wav, output, quality, key)` is the build's own encoder."""
    info = sound_info(source)
    decoded = os.path.join(temp, "decoded.wav")
    # sox mixes more channels down to the two given for the output by itself.
    effects = [] if info[0] in PLAYABLE_RATES else ["rate", "-v", str(GAME_RATE)]
    # Decoded whole even when it is kept as it is: a file damaged after its header is found here.
    result = subprocess.run(["sox", "-R", source, "-b", "16", "-e", "signed-integer",
                             "-c", str(min(info[1], 2)), decoded] + effects,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError("cannot be read as a sound: " + sox_words(result.stderr))
    if plays_as_it_is(source, target, info):
        with open(source, "rb") as f, open(output, "wb") as out:
            out.write(f.read())
    else:
        encode(decoded, output, OGG_QUALITY, key)
