#!/usr/bin/env python3
"""Follows docs/authoring.md as a new author would, on a fresh clone of the repository.

Usage: authoring_guide.py BIN_DIR

The committed tree is cloned into a scratch folder; every file of the guide's example scene is
added as the guide says (each example block is preceded by a comment such as
"<!-- example: new PATH -->", "<!-- example: append PATH -->" or
"<!-- example: insert PATH before [the last ]TEXT -->"); then every command of the guide's sh
blocks is run there in order. The tools of BIN_DIR stand in for the clone's own build, and the
content build starts from a copy of this checkout's content cache, so only the example's lines,
sound and picture are made anew. The guide's first-time commands (./setup.sh and the two cmake
calls) are the ones ./test.sh itself runs, so here they are checked to be in the guide, not run.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))

# Commands that this build has already carried out.
FIRST_TIME = ["./setup.sh", "cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo", "cmake --build build"]

# What a command must end with and print (standard output and error together); any other
# command must exit with 0.
EXPECTED = {
    'build/bin/storywalk --fast --choices "4 1 1"':
        (1, ["Walk along to the ropewalk.", "[The rope shed]", "Rope for the Light? Take this coil",
             "Go back to the quay.", "The list of choices has run out"]),
    'build/bin/storywalk --fast --choices "4 1 1 $(cat content/walkthroughs/smoke.txt)"':
        (0, ["[The rope shed]", "== The end"]),
    'build/bin/storywalk --fast --walk content/walkthroughs/ropewalk.txt':
        (0, ["[The rope shed]", "> expect:value met_sal=true", "== The end"]),
    'build/bin/storywalk --fast --start ropewalk/ropewalk_shed --choices "id:shed.ask_rope expect:value met_sal=true"':
        (1, ["[The rope shed]", "> expect:value met_sal=true", "The list of choices has run out"]),
    "build/bin/storywalk --coverage content/walkthroughs/*.txt":
        (0, ["ropewalk/ropewalk_shed/shed.leave\n", " choices visited"]),
    "build/bin/storywalk": (1, ["Type the number of a choice"]),
    "build/bin/storylint content/.cache/stage": (0, ["no problems"]),
    "build/bin/storylint data": (0, ["no problems"]),
    "build/bin/storylint --outline content/.cache/stage":
        (0, ["Scene ropewalk, Ropewalk\n  Plot node ropewalk_shed: The rope shed\n",
             "      1. Ask the rope maker for rope. -> shed.rope (if cond_not_met_sal), id shed.ask_rope\n",
             " -> quay.back in scene harbour, plot node harbour_quay, id shed.leave\n"]),
    "build/bin/storylint --graph story.svg content/.cache/stage": (0, []),
    'build/bin/storywalk --data content/.cache/stage --fast --choices "4 1 1"':
        (1, ["[The rope shed]", "Rope for the Light? Take this coil", "The list of choices has run out"]),
}

# Files a command writes, and what each must hold.
WRITTEN = {"story.svg": ["<svg", "<title>cluster_scene_ropewalk</title>", "shed.arrive", "</svg>"]}

EXAMPLE = re.compile(r"<!-- example: (new|append|insert) (\S+)(?: before (the last )?(.+?))? -->")
# A block of what a command prints, shown in the guide: the command's output must hold it as it is.
OUTPUT = re.compile(r"<!-- output of: (.+?) -->\n```\w*\n(.*?)```", re.S)


def fail(message):
    print("authoring guide: " + message)
    sys.exit(1)


def examples_and_commands(guide):
    """The example blocks (action, path, last, marker, text) and the sh commands, in order."""
    examples, commands = [], []
    lines = guide.splitlines()
    i = 0
    pending = None
    while i < len(lines):
        line = lines[i]
        match = EXAMPLE.fullmatch(line.strip())
        if match:
            pending = match.groups()
        elif line.startswith("```"):
            kind = line[3:].strip()
            end = lines.index("```", i + 1)
            block = lines[i + 1:end]
            if pending:
                examples.append(pending + ("\n".join(block) + "\n",))
                pending = None
            elif kind == "sh":
                for command in block:
                    command = command.split("  #")[0].strip()
                    if command:
                        commands.append(command)
            i = end
        i += 1
    return examples, commands


def apply(clone, action, path, last, marker, text):
    target = os.path.join(clone, path)
    if action == "new":
        if os.path.exists(target):
            fail(path + " is to be new, but exists")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)
        return
    with open(target, encoding="utf-8") as f:
        content = f.read()
    if action == "append":
        content = content.rstrip("\n") + "\n\n" + text
    else:
        at = content.rfind(marker) if last else content.find(marker)
        if at < 0:
            fail("%s holds no %s to insert before" % (path, marker))
        content = content[:at] + text + content[at:]
    with open(target, "w", encoding="utf-8") as f:
        f.write(content)


def main():
    if len(sys.argv) != 2:
        fail("usage: authoring_guide.py BIN_DIR")
    bin_dir = os.path.abspath(sys.argv[1])
    head = subprocess.run(["git", "-C", ROOT, "rev-parse", "HEAD"], check=True, stdout=subprocess.PIPE,
                          text=True).stdout.strip()
    with tempfile.TemporaryDirectory() as scratch:
        clone = os.path.join(scratch, "clone")
        subprocess.run(["git", "clone", "-q", "--no-checkout", ROOT, clone], check=True)
        subprocess.run(["git", "-C", clone, "checkout", "-q", head], check=True)
        os.makedirs(os.path.join(clone, "build"))
        os.symlink(bin_dir, os.path.join(clone, "build", "bin"))
        objects = os.path.join(ROOT, "content", ".cache", "objects")
        if os.path.isdir(objects):
            shutil.copytree(objects, os.path.join(clone, "content", ".cache", "objects"))

        with open(os.path.join(clone, "docs", "authoring.md"), encoding="utf-8") as f:
            guide = f.read()
        examples, commands = examples_and_commands(guide)
        shown = OUTPUT.findall(guide)
        if not examples:
            fail("the guide has no example blocks")
        for example in examples:
            apply(clone, *example)
        for command in FIRST_TIME:
            if command not in commands:
                fail("the guide's first build lacks: " + command)

        environment = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null",
                           SDL_DISKAUDIODELAY="0", XDG_DATA_HOME=os.path.join(scratch, "home"))
        ran = set()
        outputs = {}
        for command in commands:
            if command in FIRST_TIME or command in ran:
                continue
            ran.add(command)
            status, says = EXPECTED.get(command, (0, []))
            # The keyboard walk is left at once.
            result = subprocess.run(["bash", "-c", command], cwd=clone, env=environment, input="q\n",
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
            output = result.stdout
            outputs[command] = output
            if result.returncode != status:
                fail("%s exited with %d, not %d:\n%s" % (command, result.returncode, status, output[-4000:]))
            for text in says:
                if text not in output:
                    fail("%s did not say %r:\n%s" % (command, text, output[-4000:]))
            print("ok: " + command)
        for command in EXPECTED:
            if command not in ran:
                fail("the guide no longer runs: " + command)
        for command, text in shown:
            if command not in outputs:
                fail("the guide shows the output of %s, which it does not run" % command)
            if text not in outputs[command]:
                # From the line that begins the block, where the two part.
                start = max(0, outputs[command].find(text.splitlines()[0]))
                fail("the guide shows output that %s does not print:\n%s\nIt prints:\n%s" %
                     (command, text, outputs[command][start:start + 4000]))
        for name, parts in WRITTEN.items():
            path = os.path.join(clone, name)
            written = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
            for part in parts:
                if part not in written:
                    fail("%s does not hold %r" % (name, part))
    print("authoring guide: every command passed on a fresh clone")


if __name__ == "__main__":
    main()
