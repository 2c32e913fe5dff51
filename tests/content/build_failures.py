#!/usr/bin/env python3
"""Author mistakes that the content build must name at their file and line, with a failed exit
and no Python traceback; the stage it leaves behind is marked, and storylint refuses it.

Usage: build_failures.py BUILD_DIR   (BUILD_DIR/bin holds the project's tools)

Each case breaks one file in a copy of content/ (without its cache) and runs the build, which
stops while it reads its sources: nothing is synthesized, so the cases are quick."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")

TEXT = "story/res/lighthouse/nar_steps.txt"


def line_of(path, needle):
    with open(os.path.join(CONTENT, path), "rb") as f:
        data = f.read()
    return data[:data.index(needle)].count(b"\n") + 1


# (what, file under content/, text to replace (None: the whole file), replacement, expected message
# as a regular expression, which the build must print on its own line after "content: ")
CASES = [
    ("dialog list that is not XML", "story/plot/dialog_list.xml", b"</dialog>", b"",
     r"content/story/plot/dialog_list\.xml:\d+: not well-formed XML: mismatched tag"),
    ("interface list that is not XML", "interface/xml/ui_sound_list.xml", None, b"<ui_sound_list>\n<sound>",
     r"content/interface/xml/ui_sound_list\.xml:2: not well-formed XML"),
    ("dialog text saved as Latin-1", TEXT, None, b"The steps.\nCaf\xe9 and stairs.\n",
     r"content/" + re.escape(TEXT) + r":2: not UTF-8 \(byte 0xE9; saved as Latin-1\?\)"),
    ("dialog text saved as UTF-16", TEXT, None, "Steps.".encode("utf-16"),
     r"content/" + re.escape(TEXT) + r":1: not UTF-8 \(byte 0xFF; saved as UTF-16\?\)"),
    ("sound recipe saved as Latin-1", "sounds/effects.txt", b"#", b"# na\xefve\n#",
     r"content/sounds/effects\.txt:1: not UTF-8 \(byte 0xEF"),
    ("loop that is not a number", "sounds/ambient.txt", b"loop = 24", b"loop = 2four",
     r"content/sounds/ambient\.txt:%d: \[plot/ambient/harbour\.ogg\] loop = 2four is not a number"
     % line_of("sounds/ambient.txt", b"loop = 24")),
    ("tempo that is not a number", "music/music.txt", b"tempo = 66", b"tempo = slow",
     r"content/music/music\.txt:%d: \[.*\] tempo = slow is not a number" % line_of("music/music.txt", b"tempo = 66")),
    ("font file that does not exist", "fonts/fonts.txt", b"font = DejaVu", b"font = Missing",
     r"content/fonts/fonts\.txt:\d+: \[res/res/fonts/\w+\] font = Missing\S*, which is not in "),
    ("picture naming a scene that does not exist", "pictures/story.txt", b"-font @fonts/", b"@nowhere -font @fonts/",
     r"content/pictures/story\.txt:\d+: \[\S+\] names no scene \[@nowhere\]"),
    ("scene with an unclosed quotation", "pictures/scenes.txt", b'draw = ', b'draw = "open ',
     r"content/pictures/scenes\.txt:\d+: No closing quotation"),
    ("recipe line without a value", "sounds/effects.txt", b"#", b"loudly\n#",
     r"content/sounds/effects\.txt:1: "),
    ("recording that is not a WAV", "recorded/plot/sfx/creak.wav", None, b"not a sound\n",
     r"content/recorded/plot/sfx/creak\.wav: not a WAV file"),
    ("recording in Ogg that is not Vorbis", "recorded/plot/dialogs/harbour/orla_kiln.ogg", None,
     b"OggS\x00\x02" + bytes(20) + b"\x01\x13OpusHead" + bytes(20),
     r"content/recorded/plot/dialogs/harbour/orla_kiln\.ogg: an Ogg file, but not Ogg Vorbis"),
]


def run_case(build_dir, storylint, what, file, old, new, expected):
    with tempfile.TemporaryDirectory() as temp:
        content = os.path.join(temp, "content")
        shutil.copytree(CONTENT, content, ignore=shutil.ignore_patterns(".cache", "__pycache__"))
        path = os.path.join(content, file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if old is None:
            data = new
        else:
            with open(path, "rb") as f:
                data = f.read()
            assert old in data, "%s: %r not in %s" % (what, old, file)
            data = data.replace(old, new, 1)
        with open(path, "wb") as f:
            f.write(data)
        result = subprocess.run([sys.executable, os.path.join(content, "build.py"), build_dir, "--no-lint",
                                 "--jobs", "1"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=temp)
        output = (result.stdout + result.stderr).decode("utf-8", "replace")
        problems = []
        if result.returncode == 0:
            problems.append("the build succeeded")
        if "Traceback" in output:
            problems.append("a traceback")
        if not re.search(r"^content: " + expected, output, re.M):
            problems.append("no line matching %s" % expected)
        stage = os.path.join(content, ".cache", "stage")
        if not os.path.exists(os.path.join(stage, ".incomplete")):
            problems.append("the stage is not marked incomplete")
        elif os.path.exists(storylint):
            lint = subprocess.run([storylint, stage], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if lint.returncode == 0 or b"left incomplete" not in lint.stdout:
                problems.append("storylint accepted the failed build's stage: %s" % lint.stdout.decode())
        if problems:
            return "%s: %s\n%s" % (what, "; ".join(problems), output)
        return None


def main():
    build_dir = os.path.abspath(sys.argv[1])
    storylint = os.path.join(build_dir, "bin", "storylint")
    failures = [f for f in (run_case(build_dir, storylint, *case) for case in CASES) if f]
    for failure in failures:
        print("FAIL " + failure)
    print("%d of %d broken content trees named at their source" % (len(CASES) - len(failures), len(CASES)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
