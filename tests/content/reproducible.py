#!/usr/bin/env python3
"""The content build gives the same bytes for the same sources: one file of every kind that it
generates (dialogs of several voices with effects, a label, an ambience loop, effects in Ogg and
WAV, music, a module, a picture, a font) is made twice in two fresh caches, and an archive is packed twice
from copies of a folder written in opposite orders; each pair must be equal.

Usage: reproducible.py BIN_DIR   (the folder of kilnpak, fontbake, xmwrite and kilnimage)
"""

import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "content"))
import build  # noqa: E402  (the content build, from the path above)


def sample_jobs(bin_dir):
    content = build.CONTENT
    voices = build.Voices(os.path.join(content, "voices.txt"))
    stamp = build.run(["espeak-ng", "--version"]).stdout.decode().strip()
    wanted_speech = {"plot/dialogs/lighthouse/nar_call.ogg", "plot/dialogs/harbour/tobin_talk2.ogg"}
    jobs = [job for job in build.story_speech_jobs(voices, stamp) if job.stage_path in wanted_speech]
    jobs += build.label_speech_jobs(voices, stamp, set())[:1]
    # Small recipes of the demo's kinds: the generators are what is checked, quickly.
    noise = "synth 4 brownnoise lowpass 300 tremolo 0.5 60"
    for path, items in (("plot/ambient/check.ogg", [("loop", "2"), ("layer", noise), ("mix", "reverb 30")]),
                        ("plot/sfx/check.wav", [("rate", "22050"), ("layer", "synth 0.3 pinknoise vol 2")]),
                        ("plot/sfx/check.ogg", [("layer", "synth 0.5 sine 440 fade q 0.01 0.5 0.4")])):
        jobs.append(build.sound_job({"path": path, "items": items, "line": 1}, "check"))
    melody = "wave=bell volume=0.2 decay=1.5: A4:1 C5:1 E5:2"
    jobs.append(build.music_job({"path": "res/music/check.ogg", "items": [("tempo", "120"), ("voice", melody),
                                                                          ("mix", "reverb 40")], "line": 1}, "check"))
    jobs.append(build.module_job("plot/music/caves.xm", os.path.join(content, "music", "caves.xmr"),
                                 os.path.join(bin_dir, "xmwrite")))
    pictures, scenes = build.read_pictures(os.path.join(content, "pictures"))
    jobs.append(build.picture_job(pictures[0], build.convert_program(), os.path.join(bin_dir, "kilnimage"), scenes))
    fonts = build.read_sections(os.path.join(content, "fonts", "fonts.txt"))
    jobs += build.font_jobs(fonts[0], os.path.join(bin_dir, "fontbake"))
    return jobs


def make_all(jobs, cache):
    build.CACHE = cache
    build.OBJECTS = os.path.join(cache, "objects")
    os.makedirs(build.OBJECTS)
    made = {}
    for job in jobs:
        build.produce(job)
        with open(job.object_path(), "rb") as f:
            made[job.stage_path] = f.read()
    return made


def pack_twice(kilnpak, scratch, files):
    archives = []
    for order, name in ((files, "forward"), (list(reversed(files)), "backward")):
        folder = os.path.join(scratch, name)
        for path, data in order:
            target = os.path.join(folder, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(data)
        archive = os.path.join(scratch, name + ".pak")
        build.run([kilnpak, "create", archive, folder, "--block-size", str(build.BLOCK_SIZE)])
        with open(archive, "rb") as f:
            archives.append(f.read())
    return archives


def main():
    bin_dir = sys.argv[1]
    scratch = tempfile.mkdtemp(prefix="reproducible_")
    try:
        jobs = sample_jobs(bin_dir)
        first = make_all(jobs, os.path.join(scratch, "first"))
        second = make_all(list(reversed(jobs)), os.path.join(scratch, "second"))
        differ = sorted(path for path in first if first[path] != second[path])
        for path in differ:
            print("made twice, %s differs" % path)
        archives = pack_twice(os.path.join(bin_dir, "kilnpak"), scratch, sorted(first.items()))
        if archives[0] != archives[1]:
            print("an archive packed twice from the same files differs")
            differ.append("archive")
        print("%d passed, %d failed" % (len(first) + 1 - len(differ), len(differ)))
        return 1 if differ else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
