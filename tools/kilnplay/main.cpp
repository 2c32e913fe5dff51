// kilnplay: plays a sound file through the engine's mixer exactly as the game does, or renders
// it offline to a WAV file.
#include "kiln/audio/LoadAudio.h"
#include "kiln/audio/Mixer.h"
#include "kiln/audio/SdlAudioDevice.h"
#include "kiln/core/String.h"
#include "kiln/vfs/Vfs.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Kiln;

// Printed on its own line after every command-line error, and ahead of the help text for --help.
const char kUsage[] = "usage: kilnplay FILE [--out OUT.wav] [--loop SECONDS] [--volume LEVEL]\n";

// Printed only for --help or -h; ParseArguments then returns -1, which main turns into exit status
// 0.
const char kHelp[] =
    "\n"
    "Plays a sound file through the game's mixer (16-bit stereo, 44100 Hz), as the game would.\n"
    "\n"
    "FILE         a WAV (.wav, 8- or 16-bit integer PCM), Ogg Vorbis (.ogg) or module (.xm) file;\n"
    "             the kind is told by the name's ending, case-sensitive, as in the game. Either a\n"
    "             path on disk, or a file inside a content archive written ARCHIVE.pak:NAME, for\n"
    "             example data/plot/music.pak:harbour.ogg (the demo's harbour music)\n"
    "--out OUT    render offline to OUT, a 44100 Hz 16-bit stereo WAV, instead of the sound card\n"
    "--loop SECS  loop the sound and stop after SECS seconds. Modules never end by themselves\n"
    "             and stop after SECS seconds, 60 by default\n"
    "--volume N   the game's channel volume level, 1 (quietest) to 10 (full, the default); each\n"
    "             level below 10 halves the amplitude\n"
    "--help       this text\n"
    "\n"
    "What the file is goes to standard output; messages go to standard error, and say whether the\n"
    "file was not found or is not a sound kilnplay can play, and why.\n"
    "\n"
    "Exit status: 0 played or written; 1 not found, not a sound it can play, or OUT could not be\n"
    "written; 2 a wrong command line.\n";

// Both archives and plain folders are mounted under this one virtual folder, so MountFile's result
// is always this prefix followed by the file's own name.
constexpr const char* kMountPoint = "kilnplay/";
// Used only when a module plays without --loop: 60 seconds becomes a limit of 60000 ms in Run.
constexpr int32_t kDefaultModuleSeconds = 60;

// Filled by ParseArguments and read by Run.
struct Options {
    std::string file;
    std::string out;
    int32_t loopSeconds = -1; // -1: not given
    // Full level: Run shifts by 10 - volume, so 10 leaves the amplitude unchanged.
    int32_t volume = 10;
};

// Accepts only text that is wholly a base-10 number within [low, high], and leaves `value`
// untouched otherwise; "5s" fails on the trailing 's', an empty string fails on the first test,
// and an overflowing number fails because strtol clamps it above `high`.
bool ParseNumber(const char* text, int32_t low, int32_t high, int32_t& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (!*text || *end || parsed < low || parsed > high) {
        return false;
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

// Returns 2 so that every caller can hand the result straight back as the exit status.
int Usage(const std::string& argument, const char* why) {
    std::fprintf(stderr, "kilnplay: %s: %s\n%s", argument.c_str(), why, kUsage);
    return 2;
}

// 0: parsed; -1: help was asked for; otherwise the exit code.
int ParseArguments(int argc, char** argv, Options& options) {
    // Arguments are handled in order, so --help takes effect only if no earlier argument has
    // already failed.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return -1;
        }
        const bool takesValue = argument == "--out" || argument == "--loop" || argument == "--volume";
        // Refuses a value-taking option in last place before argv[++i] could read past the end of
        // argv.
        if (takesValue && i + 1 == argc) {
            return Usage(argument, "needs a value");
        }
        if (argument == "--out") {
            // The next argument is taken as the path even if it starts with "-"; a later --out
            // replaces an earlier one.
            options.out = argv[++i];
        } else if (argument == "--loop") {
            // 24 * 3600 = 86400, the upper bound that the message states.
            if (!ParseNumber(argv[++i], 1, 24 * 3600, options.loopSeconds)) {
                return Usage(argument + " " + argv[i], "takes a number of seconds from 1 to 86400");
            }
        } else if (argument == "--volume") {
            if (!ParseNumber(argv[++i], 1, 10, options.volume)) {
                return Usage(argument + " " + argv[i], "takes a level from 1 to 10");
            }
        } else if (argument.starts_with("-")) {
            return Usage(argument, "unknown option");
        } else if (!options.file.empty()) {
            return Usage(argument, "one file is played at a time");
        } else {
            options.file = argument;
        }
    }
    // A missing FILE is a command-line error like the others, with exit status 2.
    if (options.file.empty()) {
        std::fprintf(stderr, "kilnplay: no file given\n%s", kUsage);
        return 2;
    }
    return 0;
}

// Mounts what FILE names and returns its virtual path, or an empty string (said why).
std::string MountFile(const std::string& file) {
    // Uses the last ".pak:". For "data/plot/music.pak:harbour.ogg", pak is 15, so the archive is
    // "data/plot/music.pak" (up to pak + 4) and the result is "kilnplay/harbour.ogg" (from pak +
    // 5).
    const size_t pak = file.rfind(".pak:");
    if (pak != std::string::npos) {
        const std::string archive = file.substr(0, pak + 4);
        // A failed mount is reported as "not found". Whether the name exists inside the archive is
        // checked later by Run through Vfs::Open.
        if (!Vfs::MountPak(archive, kMountPoint, 0)) {
            std::fprintf(stderr, "kilnplay: %s: not found (the archive %s does not exist)\n", file.c_str(),
                         archive.c_str());
            return {};
        }
        return kMountPoint + file.substr(pak + 5);
    }
    // The folder is everything up to and including the last slash, or "./" when there is none.
    // "sfx/boom.wav" mounts "sfx/" and yields "kilnplay/boom.wav". MountNative's result is not
    // checked here, because Run's Vfs::Open reports a missing file.
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : file.substr(0, slash + 1);
    Vfs::MountNative(folder, kMountPoint, 0);
    return kMountPoint + file.substr(slash == std::string::npos ? 0 : slash + 1);
}

// Reads a little-endian 16-bit value, as RIFF stores it: the bytes {0x01, 0x02} give 0x0201.
uint16_t Le16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// Why the engine refuses the file at the virtual `path`, which exists, in the user's words.
std::string WhyRefused(const std::string& path) {
    SmartPtr<File> file = Vfs::Open(path);
    // Zero-filled, so bytes past a short read compare as zero. A file that cannot be opened gives
    // got 0 and fails every length test.
    uint8_t head[48] = {};
    const size_t got = file ? file->Read(head, sizeof head) : 0;
    if (path.ends_with(".wav")) {
        // RIFF header, then the fmt chunk: format tag at 20, bits per sample at 34; an extensible
        // format keeps the real tag at the start of its sub-format, at 44.
        if (got < 36 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
            return "it is not a WAV file (it has no RIFF WAVE header)";
        }
        // These offsets assume the fmt chunk follows the 12-byte RIFF/WAVE header directly. The
        // extensible tag 0xFFFE is replaced only when its sub-format bytes were read.
        uint16_t tag = Le16(head + 20);
        if (tag == 0xFFFE && got >= 46) {
            tag = Le16(head + 44);
        }
        const uint16_t bits = Le16(head + 34);
        // In WAV, tag 3 is IEEE float and tag 1 is integer PCM.
        if (tag == 3) {
            return "its samples are floating point; the game plays 8- and 16-bit integer PCM";
        }
        if (tag != 1) {
            return "its samples are not PCM (format tag " + std::to_string(tag) +
                   "); the game plays 8- and 16-bit integer PCM";
        }
        if (bits != 8 && bits != 16) {
            return "its samples are " + std::to_string(bits) + " bits wide; the game plays 8- and 16-bit WAV";
        }
        // Reached only by 8- or 16-bit integer PCM, whose header looks playable, so the remaining
        // explanation is that the file has no data.
        return "it holds no sound data";
    }
    if (path.ends_with(".ogg")) {
        return "it is not an Ogg Vorbis stream the decoder can read";
    }
    if (path.ends_with(".xm")) {
        // 17 is the length of "Extended Module: ".
        return got < 17 || std::memcmp(head, "Extended Module: ", 17) != 0
                   ? "it is not a module (it lacks the \"Extended Module: \" signature)"
                   : "the module's header is damaged";
    }
    return "kilnplay tells a sound by its name's ending, .wav, .ogg or .xm (case-sensitive, as the game "
           "does)";
}

// Any name not ending in .wav or .ogg is called a module. Run relies on this exact string to
// decide that a sound is endless.
const char* KindOf(const std::string& path) {
    if (path.ends_with(".wav")) {
        return "WAV";
    }
    if (path.ends_with(".ogg")) {
        return "Ogg Vorbis";
    }
    return "module";
}

// Writes the 44-byte plain-PCM header: 12 bytes of RIFF/WAVE, 24 of fmt chunk and 8 of data chunk
// header. Hence the RIFF size of 36 + dataBytes. Bits per sample are fixed at 16.
void PutWaveHeader(std::FILE* out, uint32_t dataBytes) {
    auto put32 = [&](uint32_t value) {
        const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        std::fwrite(bytes, 1, 4, out);
    };
    auto put16 = [&](uint16_t value) {
        const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        std::fwrite(bytes, 1, 2, out);
    };
    const AudioFormat format = Mixer::kGameFormat;
    std::fwrite("RIFF", 1, 4, out);
    put32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, out);
    // 16 is the fmt chunk size for plain PCM, and the tag that follows it, 1, marks integer PCM.
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(format.channels));
    put32(static_cast<uint32_t>(format.frequency));
    // Byte rate is frequency times frame size: 44100 Hz with 4-byte stereo 16-bit frames gives
    // 176400.
    put32(static_cast<uint32_t>(format.frequency * format.FrameBytes()));
    put16(static_cast<uint16_t>(format.FrameBytes()));
    put16(16);
    std::fwrite("data", 1, 4, out);
    put32(dataBytes);
}

// Pulls passes from the mixer until the sound ends or `limitBytes` are out, writing them to
// `outPath`. Returns the exit code.
int Render(Mixer& mixer, const WeakPtr<AudioChannel>& channel, int64_t limitBytes,
           const std::string& outPath) {
    // Opened in binary mode so that the sample bytes pass through unaltered.
    std::FILE* out = std::fopen(outPath.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "kilnplay: cannot write %s: %s\n", outPath.c_str(), std::strerror(errno));
        return 1;
    }
    // Reserves the header with a data size of 0. It is rewritten by the seek and second
    // PutWaveHeader below, once `written` is known.
    PutWaveHeader(out, 0);
    std::vector<uint8_t> pass(static_cast<size_t>(mixer.GetBufferSize()));
    int64_t written = 0;
    // The pass in which the sound ends still holds its last samples.
    bool playing = true;
    // Read comes before Acquire, so the pass in which the channel ends is still written. An empty
    // Acquire is taken to mean that the sound has finished.
    while (playing && written < limitBytes) {
        mixer.Read(pass.data(), static_cast<int32_t>(pass.size()));
        playing = static_cast<bool>(mixer.Acquire(channel));
        // Clips the last pass to the limit: with 1000 bytes left and a 4096-byte pass, only 1000
        // are written.
        const int64_t count = std::min<int64_t>(static_cast<int64_t>(pass.size()), limitBytes - written);
        std::fwrite(pass.data(), 1, static_cast<size_t>(count), out);
        written += count;
    }
    std::fseek(out, 0, SEEK_SET);
    // `written` never exceeds limitBytes, which Run keeps within INT32_MAX, so the cast to 32 bits
    // cannot wrap.
    PutWaveHeader(out, static_cast<uint32_t>(written));
    // The fwrite calls are not checked; only the result of fclose decides the exit status here.
    const bool ok = std::fclose(out) == 0;
    if (!ok) {
        std::fprintf(stderr, "kilnplay: cannot write %s\n", outPath.c_str());
        return 1;
    }
    std::fprintf(stderr, "kilnplay: wrote %s: %lld ms of 44100 Hz 16-bit stereo\n", outPath.c_str(),
                 static_cast<long long>(written * 1000 / (44100 * 4)));
    return 0;
}

// The device plays on its own, so this loop only polls every 20 ms for whether the channel still
// exists. A limitMs of -1 means it waits until the sound ends.
int Play(Mixer& mixer, const WeakPtr<AudioChannel>& channel, int64_t limitMs) {
    const auto start = std::chrono::steady_clock::now();
    while (mixer.Acquire(channel)) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (limitMs >= 0 && elapsed.count() >= limitMs) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Let the output play the last pass it has taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return 0;
}

// Vfs::Init must precede mounting. The file is then mounted, checked for existence, loaded, added
// to a one-channel mixer, described, configured and unpaused, and finally rendered or played.
int Run(const Options& options) {
    Vfs::Init();
    const std::string path = MountFile(options.file);
    if (path.empty()) {
        return 1;
    }
    // This separate check keeps "not found" apart from "not a sound it can play".
    if (!Vfs::Open(path)) {
        std::fprintf(stderr, "kilnplay: %s: not found\n", options.file.c_str());
        return 1;
    }
    int32_t durationMs = -1;
    // LoadAudio fills durationMs, which is printed only for sounds that are not modules.
    SmartPtr<AudioSource> source = LoadAudio(path, &durationMs);
    if (!source) {
        std::fprintf(stderr, "kilnplay: %s: not a sound it can play: %s\n", options.file.c_str(),
                     WhyRefused(path).c_str());
        return 1;
    }
    const AudioFormat& format = source->GetFormat();
    const bool isModule = KindOf(path) == std::string("module");
    const bool offline = !options.out.empty();
    // One channel: the file played.
    auto mixer = MakeShared<Mixer>(Mixer::kGameFormat, Mixer::kGameBufferSize, 1,
                                   offline ? nullptr : OpenSdlAudioDevice);
    // Add returns a weak handle. Acquire turns it into a strong pointer while the mixer still
    // holds the channel.
    WeakPtr<AudioChannel> channel = mixer->Add(source, false);
    SmartPtr<AudioChannel> added = mixer->Acquire(channel);
    // If Acquire fails right after Add, the mixer did not keep the source. A sample format of 0
    // sends the explanation back to the file's header; any other format is blamed on a frequency
    // and channel combination that the mixer does not convert.
    if (!added) {
        const std::string why = format.sampleFormat == 0 ? WhyRefused(path)
                                                         : std::to_string(format.frequency) + " Hz with " +
                                                               std::to_string(format.channels) +
                                                               " channels is no format the mixer converts";
        std::fprintf(stderr, "kilnplay: %s: not a sound it can play: %s\n", options.file.c_str(),
                     why.c_str());
        return 1;
    }
    // Unrecognised layouts print as "? channels" and unknown sample formats as 0-bit, rather than
    // failing.
    std::printf("%s: %s, %d Hz, %s, %d-bit", options.file.c_str(), KindOf(path), format.frequency,
                format.channels == 1 ? "mono" : (format.channels == 2 ? "stereo" : "? channels"),
                format.sampleFormat == SampleS16 ? 16 : (format.sampleFormat == SampleS8 ? 8 : 0));
    if (isModule) {
        std::printf(", endless\n");
    } else {
        std::printf(", %d ms\n", durationMs);
    }

    // loopSeconds stays at -1 unless --loop is given, and ParseNumber only accepts 1 or more.
    const bool loop = options.loopSeconds > 0;
    added->SetLoop(loop);
    // The game's channels shift by 16 - (level + 6).
    added->AddEffect(MakeShared<EffectVolumeShift>(mixer->GetFormat(), 10 - options.volume));
    // Loop and volume are set before unpausing, so no pass is mixed without them.
    added->SetPaused(false);
    // The local strong reference is released before the loops, which learn that the sound has
    // ended only from Acquire.
    added.Reset();

    // The limit is --loop's seconds, or 60 seconds for a module; otherwise it stays -1 and the
    // sound plays to its end.
    int64_t limitMs = -1;
    if (loop) {
        limitMs = int64_t{options.loopSeconds} * 1000;
    } else if (isModule) {
        limitMs = int64_t{kDefaultModuleSeconds} * 1000;
    }
    if (offline) {
        // For 4-byte frames at 44100 Hz this is 176400, so 60000 ms becomes 60000 × 176400 / 1000
        // = 10584000 bytes.
        const int64_t bytesPerMs = int64_t{mixer->GetFormat().FrameBytes()} * mixer->GetFormat().frequency;
        // With no limit, INT32_MAX bytes (about 12174 seconds) keeps the header's 32-bit sizes in
        // range.
        const int64_t limitBytes = limitMs < 0 ? INT32_MAX : limitMs * bytesPerMs / 1000;
        return Render(*mixer, channel, limitBytes, options.out);
    }
    return Play(*mixer, channel, limitMs);
}

} // namespace

// ParseArguments returns -1 for help, which exits with 0, or 2 for a bad command line; both return
// before Vfs is initialised. Once Run has started, Vfs::Shutdown follows it on every path.
int main(int argc, char** argv) {
    Options options;
    if (int code = ParseArguments(argc, argv, options)) {
        return code < 0 ? 0 : code;
    }
    const int code = Run(options);
    Vfs::Shutdown();
    return code;
}
