#!/usr/bin/env python3
"""Ready-made recordings in content/recorded/: the content build stages each in a form the game
plays (16-bit PCM WAV with a plain header, or Ogg Vorbis; one or two channels; 11025, 22050 or
44100 Hz), byte for byte when it already is one, in place of the sound it would make under that
name; and it names every file it cannot take at its path, without a traceback.

Usage: recordings.py   (needs sox and oggenc, as the content build does)
"""

import contextlib
import io
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "content"))
import build  # noqa: E402  (the content build, from the path above)
import recordings  # noqa: E402

TONE = ["synth", "0.4", "sine", "440", "fade", "0.02", "0.4", "0.1", "vol", "0.5"]

# (what, stage path under recorded/, how sox makes it, sounds the build makes, expected stage path,
# kept byte for byte, expected (rate, channels, encoding) of what is staged)
ACCEPTED = [
    ("a recorder's WAV: 48 kHz, 24 bits, stereo", "plot/sfx/creak.wav", ["-r", "48000", "-b", "24", "-c", "2"], [],
     "plot/sfx/creak.wav", False, (44100, 2, "16-bit Signed Integer PCM")),
    ("a WAV the game plays as it is", "plot/sfx/knock.wav", ["-r", "44100", "-b", "16", "-c", "1"], [],
     "plot/sfx/knock.wav", True, (44100, 1, "16-bit Signed Integer PCM")),
    ("floating-point samples in six channels at 22050 Hz", "res/sfx/chime.wav",
     ["-r", "22050", "-e", "floating-point", "-b", "32", "-c", "6"], [], "res/sfx/chime.wav", False,
     (22050, 2, "16-bit Signed Integer PCM")),
    ("an Ogg Vorbis the game plays as it is", "plot/music/theme.ogg", ["-r", "44100", "-c", "2"], [],
     "plot/music/theme.ogg", True, (44100, 2, "Vorbis")),
    ("an Ogg Vorbis at 48 kHz", "plot/ambient/surf.ogg", ["-r", "48000", "-c", "2"], [], "plot/ambient/surf.ogg",
     False, (44100, 2, "Vorbis")),
    ("a WAV recording in place of a spoken line", "plot/dialogs/harbour/orla_kiln.wav",
     ["-r", "44100", "-b", "16", "-c", "1"], ["plot/dialogs/harbour/orla_kiln.ogg"],
     "plot/dialogs/harbour/orla_kiln.ogg", False, (44100, 1, "Vorbis")),
    ("an Ogg recording in place of a WAV effect", "plot/sfx/bell.ogg", ["-r", "44100", "-c", "1"],
     ["plot/sfx/bell.wav"], "plot/sfx/bell.wav", False, (44100, 1, "16-bit Signed Integer PCM")),
]

# (what, stage path under recorded/, the file's bytes, part of the message that names it)
OGG_OPUS = b"OggS\x00\x02" + bytes(20) + b"\x01\x13OpusHead\x01\x02" + bytes(20)
REFUSED = [
    ("a text saved as .wav", "plot/sfx/note.wav", b"not a sound\n", "not a WAV file"),
    ("a WAV cut off after its first bytes", "plot/sfx/cut.wav", b"RIFF\x24\x00\x00\x00WAVEjunk",
     "cannot be read as a sound: WAVE chunk fmt not found"),
    ("Opus in an Ogg file", "plot/music/opus.ogg", OGG_OPUS, "not Ogg Vorbis"),
    ("a picture saved as .ogg", "plot/ambient/map.ogg", b"\x89PNG\r\n\x1a\n" + bytes(32), "not an Ogg file"),
    ("an MP3", "plot/sfx/step.mp3", b"ID3\x03\x00" + bytes(32), "only .wav (PCM) and .ogg (Ogg Vorbis)"),
    ("a sound where the game finds none", "plot/res/sfx/step.wav", None, "not in a folder where the game finds"),
]


def tone(path, options):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["sox", "-R", "-n"] + options + [path] + TONE, check=True)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def stage(jobs, cache):
    """Makes `jobs` in a fresh cache: {stage path: bytes}."""
    build.CACHE = cache
    build.OBJECTS = os.path.join(cache, "objects")
    os.makedirs(build.OBJECTS, exist_ok=True)
    made = {}
    for job in jobs:
        build.produce(job)
        made[job.stage_path] = read(job.object_path())
    return made


def stand_in(stage_path):
    """A job of the build's own that makes `stage_path`, as a recipe or a voice would."""
    return build.Job(stage_path, ["stand-in"], lambda output, temp, key: None, os.path.splitext(stage_path)[1])


def check_accepted(scratch):
    failures = []
    for what, path, options, made, expected, verbatim, form in ACCEPTED:
        recorded = os.path.join(scratch, what.replace(" ", "_"), "recorded")
        tone(os.path.join(recorded, path), options)
        jobs = build.with_recordings([stand_in(p) for p in made], recorded)
        if [job.stage_path for job in jobs] != [expected]:
            failures.append("%s: staged as %s, not %s alone" % (what, [j.stage_path for j in jobs], expected))
            continue
        staged = stage(jobs, os.path.join(scratch, what.replace(" ", "_"), "cache"))[expected]
        out = os.path.join(scratch, "staged" + os.path.splitext(expected)[1])
        with open(out, "wb") as f:
            f.write(staged)
        if (staged == read(os.path.join(recorded, path))) != verbatim:
            failures.append("%s: %s" % (what, "changed, though the game plays it" if verbatim else "staged unchanged"))
        if recordings.sound_info(out) != form:
            failures.append("%s: staged as %s, not %s" % (what, recordings.sound_info(out), form))
        if expected.endswith(".wav") and staged[20:22] != b"\x01\x00":
            failures.append("%s: staged with the extended WAV header, which the game does not read" % what)
    return failures


def check_refused(scratch):
    failures = []
    recorded = os.path.join(scratch, "refused", "recorded")
    for what, path, data, message in REFUSED:
        target = os.path.join(recorded, path)
        if data is None:
            tone(target, ["-r", "44100"])
        else:
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(data)
    said = io.StringIO()
    with contextlib.redirect_stderr(said):
        try:
            build.with_recordings([], recorded)
            failures.append("the build took every broken recording")
        except SystemExit as stop:
            if stop.code != 1:
                failures.append("the build stopped with %r, not 1" % stop.code)
    lines = said.getvalue().splitlines()
    for what, path, data, message in REFUSED:
        named = "content: %s: " % build.rel(os.path.join(recorded, path))
        if not any(line.startswith(named) and message in line for line in lines):
            failures.append("%s: no line %s...%s in:\n%s" % (what, named, message, said.getvalue()))
    if "Traceback" in said.getvalue():
        failures.append("a traceback")
    return failures


def check_twice_recorded(scratch):
    recorded = os.path.join(scratch, "twice", "recorded")
    tone(os.path.join(recorded, "plot/sfx/bell.wav"), ["-r", "44100"])
    tone(os.path.join(recorded, "plot/sfx/bell.ogg"), ["-r", "44100"])
    said = io.StringIO()
    with contextlib.redirect_stderr(said):
        try:
            build.with_recordings([stand_in("plot/sfx/bell.ogg")], recorded)
            return ["two recordings of one sound were both taken"]
        except SystemExit:
            pass
    return [] if "are both recordings of plot/sfx/bell.ogg" in said.getvalue() else [said.getvalue()]


def main():
    scratch = tempfile.mkdtemp(prefix="recordings_")
    try:
        failures = check_accepted(scratch) + check_refused(scratch) + check_twice_recorded(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print("FAIL " + failure)
    print("%d recordings taken and refused as they should be, %d failures" %
          (len(ACCEPTED) + len(REFUSED) + 1, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
