// Measures the archive reader on generated mixed content (text, XML, PNG, Ogg) and prints ratios,
// which stay meaningful on a busy machine where absolute times do not:
//   sequential   every file read through the VFS, against decoding the same container blocks
//                with the LZMA SDK directly (the limit of the format); goal 0.9x or better
//   random 4 KiB reads against the cost of decoding one whole block; goal: never above one
//                block decode plus the copy, and the slowest 1% at most twice the median
//   mount        mounting an archive of 10,000 entries
// Usage: bench_vfs [MEGABYTES]   (default 30; needs convert, sox and oggenc for real pictures and
// sound, and stands in random bytes where they are missing)
#include "kiln/vfs/Vfs.h"
#include "kiln/vfs/writer/PakWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <lzma/LzmaDec.h>
#include <random>
#include <string>
#include <vector>

using namespace Kiln;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Elapsed seconds since `start` on the steady clock, which never goes backwards when the system
// clock is changed.
double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, which
// MakeContent takes as the sign that an external tool produced nothing.
std::vector<uint8_t> ReadNative(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the caller mounts or reads it.
void WriteNative(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each byte is the low eight bits of one generator draw, so this advances `random` by `size` draws
// and changes everything drawn after it.
std::vector<uint8_t> Noise(size_t size, std::mt19937& random) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(random());
    }
    return bytes;
}

std::string Prose(size_t size, std::mt19937& random) {
    static const char* const kWords[] = {
        "the",    "harbour", "glass",  "lantern", "water", "tide", "rope",    "voice",  "door", "night",
        "and",    "of",      "to",     "a",       "under", "over", "quietly", "stone",  "bell", "keeper",
        "asked",  "answers", "nobody", "shore",   "mist",  "boat", "salt",    "window", "step", "far",
        "listen", "wind",    "old",    "she",     "he",    "they", "cold",    "light",  "dark", "small"};
    std::string text;
    while (text.size() < size) {
        // Zipf-like: common words far more often than rare ones, as in real text.
        size_t index =
            std::min<size_t>(39, static_cast<size_t>(std::pow(random() % 10000 / 10000.0, 2.5) * 40));
        text += kWords[index];
        // On average one word in eleven ends a sentence with a line break.
        text += random() % 11 == 0 ? ".\n" : " ";
    }
    // The last word may run past `size`; the cut makes the length exactly `size`, possibly
    // mid-word.
    text.resize(size);
    return text;
}

std::string Xml(size_t size, std::mt19937& random) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<plot_node>\n";
    int node = 0;
    // Nodes are appended until `size` is reached, so the result runs over by up to one node plus
    // the closing tag. Each dialog holds 60 to 259 bytes of prose.
    while (text.size() < size) {
        text += "  <interaction_node>\n    <id>harbour/node_" + std::to_string(node++) + "</id>\n";
        text += "    <dialog>" + Prose(60 + random() % 200, random) + "</dialog>\n";
        text += "    <destination>scene_" + std::to_string(random() % 40) + "/node_" +
                std::to_string(random() % 300) + "</destination>\n    <priority>" +
                std::to_string(random() % 10) + "</priority>\n";
        text += "  </interaction_node>\n";
    }
    return text + "</plot_node>\n";
}

// True only when the shell command exits with status 0. Its output and errors are discarded, so a
// missing tool just makes the caller use random bytes instead.
bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

struct Content {
    std::vector<PakWriter::Input> files;
    // Bytes per kind, indexed by the `kind` argument of MakeContent's `add`.
    size_t bytes[4] = {}; // text, XML, PNG, Ogg
    // Cleared as soon as any picture or sound had to be made of random bytes.
    bool realMedia = true;
};

// Splits `total` into four equal shares and adds files of each kind until that kind's byte count
// reaches its share, so each kind overshoots by up to one file. With 30 MiB each share is
// 7,864,320 bytes. The generator is seeded with 1, so text and XML come out the same on every run.
// The name prefixes chosen here are what Measure and PrintDecodeSpeeds later sort by.
Content MakeContent(size_t total, const fs::path& scratch) {
    Content content;
    std::mt19937 random(1);
    size_t share = total / 4;
    auto add = [&content](const std::string& name, std::vector<uint8_t> data, int kind) {
        content.bytes[kind] += data.size();
        content.files.push_back({name, std::move(data)});
    };
    for (int i = 0; content.bytes[0] < share; ++i) {
        std::string text = Prose(2000 + random() % 60000, random);
        add("dialogs/text_" + std::to_string(i) + ".txt", std::vector<uint8_t>(text.begin(), text.end()), 0);
    }
    for (int i = 0; content.bytes[1] < share; ++i) {
        std::string text = Xml(5000 + random() % 200000, random);
        add("plot/node_" + std::to_string(i) + ".xml", std::vector<uint8_t>(text.begin(), text.end()), 1);
    }
    for (int i = 0; content.bytes[2] < share; ++i) {
        fs::path png = scratch / ("p" + std::to_string(i) + ".png");
        // Plasma is smooth with fine noise, like painted art: PNG keeps it at a few bytes a pixel.
        std::vector<uint8_t> data;
        // The seed makes picture i the same on every run. A failed conversion leaves `data` empty.
        if (Run("convert -size 640x640 -seed " + std::to_string(i + 1) + " plasma:fractal " + png.string())) {
            data = ReadNative(png);
        }
        if (data.empty()) {
            content.realMedia = false;
            // 900,000 random bytes keep the PNG share filling up when the tool gave nothing.
            data = Noise(900000, random);
        }
        add("res/pictures/picture_" + std::to_string(i) + ".png", std::move(data), 2);
    }
    for (int i = 0; content.bytes[3] < share; ++i) {
        fs::path wav = scratch / ("s" + std::to_string(i) + ".wav");
        fs::path ogg = scratch / ("s" + std::to_string(i) + ".ogg");
        std::vector<uint8_t> data;
        // Makes 40 seconds of stereo 16-bit 44.1 kHz sound, then encodes it to Ogg Vorbis at
        // quality 4. The modulation rate 2 + i makes each track differ, and the && skips encoding
        // when synthesis failed.
        if (Run("sox -n -r 44100 -c 2 -b 16 " + wav.string() + " synth 40 pinknoise synth 40 sine amod " +
                std::to_string(2 + i) + " 50 vol 0.3") &&
            Run("oggenc -Q -q 4 -o " + ogg.string() + " " + wav.string())) {
            data = ReadNative(ogg);
        }
        if (data.empty()) {
            content.realMedia = false;
            data = Noise(700000, random);
        }
        add("music/track_" + std::to_string(i) + ".ogg", std::move(data), 3);
    }
    return content;
}

// The container blocks of an archive file, as the benchmark's direct decoder sees them.
struct RawContainer {
    // A copy of the whole archive; blocks are decoded straight out of it.
    std::vector<uint8_t> file;
    // Offset of the first block's data, which is also where the stored table ends.
    uint32_t dataStart = 0;
    // Decoded size of a full block, and the size DecodeBlock always gives its output.
    uint32_t blockSize = 0;
    // Holds one entry per block. The low 31 bits are the block's end offset from dataStart, and
    // the top bit is set when the block is LZMA-compressed.
    std::vector<uint32_t> table;
};

// Little-endian 32-bit read. Widening each byte before shifting keeps byte 3 out of signed int
// arithmetic.
uint32_t Le32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// Reads the header in this order: bytes 0 to 3 are dataStart, 4 to 7 blockSize, and 8 to 11 a
// signed table size. Bytes 12 to 16 are the five LZMA property bytes, shared by the table and
// every block. The table follows from byte 17 up to dataStart.
RawContainer ParseContainer(const std::vector<uint8_t>& file) {
    RawContainer container;
    container.file = file;
    container.dataStart = Le32(file.data());
    container.blockSize = Le32(file.data() + 4);
    // A positive size means the table is LZMA-compressed and decodes to that many bytes. A
    // negative size means it is stored plain: for example, -40 copies 40 bytes, giving ten
    // entries.
    auto tableSize = static_cast<int32_t>(Le32(file.data() + 8));
    size_t tableBytes = static_cast<size_t>(tableSize < 0 ? -tableSize : tableSize);
    std::vector<uint8_t> table(tableBytes);
    if (tableSize > 0) {
        SizeT outSize = tableBytes;
        // The compressed table fills everything between the header and the first block.
        SizeT inSize = container.dataStart - 17;
        ELzmaStatus status;
        // Captureless lambdas convert to the plain function pointers that ISzAlloc holds.
        void* (*allocate)(void*, size_t) = [](void*, size_t size) { return malloc(size); };
        void (*release)(void*, void*) = [](void*, void* address) { free(address); };
        ISzAlloc allocator = {allocate, release};
        LzmaDecode(table.data(), &outSize, file.data() + 17, &inSize, file.data() + 12, 5, LZMA_FINISH_ANY,
                   &status, &allocator);
    } else {
        memcpy(table.data(), file.data() + 17, tableBytes);
    }
    // Trailing bytes short of a whole four-byte entry are ignored.
    for (size_t i = 0; i + 4 <= table.size(); i += 4) {
        container.table.push_back(Le32(table.data() + i));
    }
    return container;
}

// Decodes (or copies) block `index` into `output` with the SDK's one-call decoder.
void DecodeBlock(const RawContainer& container, size_t index, std::vector<uint8_t>& output,
                 ISzAlloc& allocator) {
    // Block i spans from the previous entry's end (0 for the first block) to its own end. For
    // example, the table {0x80000100, 0x00010100} makes block 0 compressed bytes 0 to 256, and
    // block 1 a raw copy of bytes 256 to 65,792.
    uint32_t start = index ? container.table[index - 1] & 0x7fffffff : 0;
    uint32_t end = container.table[index] & 0x7fffffff;
    const uint8_t* stored = container.file.data() + container.dataStart + start;
    output.resize(container.blockSize);
    if (container.table[index] & 0x80000000u) {
        // outSize caps decoding at one block, and LZMA_FINISH_ANY lets decoding stop there without
        // an end marker. Each block starts from a fresh decoder state with the shared properties,
        // so any block can be decoded on its own.
        SizeT outSize = container.blockSize;
        SizeT inSize = end - start;
        ELzmaStatus status;
        LzmaDecode(output.data(), &outSize, stored, &inSize, container.file.data() + 12, 5, LZMA_FINISH_ANY,
                   &status, &allocator);
    } else {
        // Output stays blockSize long, so for a shorter raw block the bytes past end - start keep
        // whatever they held before.
        memcpy(output.data(), stored, end - start);
    }
}

// Builds the same malloc and free pair as ParseContainer. It is made once per measurement and
// reused for every decode.
ISzAlloc MakeAllocator() {
    return ISzAlloc{[](void*, size_t size) { return malloc(size); },
                    [](void*, void* address) { free(address); }};
}

// Declared ahead so that BlockByBlock, below, can call it.
template <class Function>
double Best(int runs, Function function);

// The time to decode every block, each timed on its own (fastest of three), so that the machine's
// other work does not count.
double BlockByBlock(const RawContainer& container) {
    ISzAlloc allocator = MakeAllocator();
    std::vector<uint8_t> block;
    double total = 0;
    for (size_t i = 0; i < container.table.size(); ++i) {
        // Raw blocks count too, at the cost of their copy. The reused buffer means only the first
        // call pays for growing it.
        total += Best(3, [&] { DecodeBlock(container, i, block, allocator); });
    }
    return total;
}

template <class Function>
double Best(int runs, Function function) {
    // Keeps the fastest of `runs` calls. With `runs` of zero or less the result stays 1e30.
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        Clock::time_point start = Clock::now();
        function();
        best = std::min(best, Seconds(start));
    }
    return best;
}

struct Report {
    double directSeconds;
    double sequentialSeconds;
    double blockDecode; // mean seconds to decode one compressed block of text-like content
    double worstBlockDecode;
    double median;
    double p99;
    double mean;
    double maximum;
    // Medians and 99th percentiles of the random reads split by kind. Text covers dialogs and
    // plot, and media covers pictures and music.
    double textMedian, textP99, mediaMedian, mediaP99;
};

// Times the archive four ways in this order: all blocks decoded directly, each compressed block
// alone, every file read through a VFS mount, and 2,000 random 4 KiB reads. `logicalBytes` is the
// size of the stream the archive was built from. The function initialises and shuts down the VFS
// itself.
Report Measure(const fs::path& archivePath, const Content& content, size_t logicalBytes) {
    Report report{};
    RawContainer container = ParseContainer(ReadNative(archivePath));
    ISzAlloc allocator = MakeAllocator();
    std::vector<uint8_t> block;
    // Decodes all blocks in order, best of three passes, reusing one buffer and allocator.
    report.directSeconds = Best(3, [&] {
        for (size_t i = 0; i < container.table.size(); ++i) {
            DecodeBlock(container, i, block, allocator);
        }
    });
    // The cost of one block decode: every compressed block once, timed one by one.
    double total = 0;
    size_t compressed = 0;
    for (size_t i = 0; i < container.table.size(); ++i) {
        if (container.table[i] & 0x80000000u) {
            double seconds = Best(3, [&] { DecodeBlock(container, i, block, allocator); });
            total += seconds;
            report.worstBlockDecode = std::max(report.worstBlockDecode, seconds);
            ++compressed;
        }
    }
    // Zero when no block is compressed.
    report.blockDecode = compressed ? total / static_cast<double>(compressed) : 0;

    Vfs::Init();
    // Mounted at the root, so each entry opens under the same name it had as input.
    SmartPtr<PakMount> mount = Vfs::MountPak(archivePath.string(), "", 0);
    std::vector<uint8_t> buffer(65536);
    size_t readBytes = 0;
    // Every file in the archive's own order, which is the order of its data.
    report.sequentialSeconds = Best(3, [&] {
        // Reset inside the lambda so the count covers one pass, not the sum of three.
        readBytes = 0;
        for (int i = 0; i < mount->EntryCount(); ++i) {
            SmartPtr<File> file = Vfs::Open(mount->EntryName(i));
            size_t got = 0;
            while ((got = file->Read(buffer.data(), buffer.size())) > 0) {
                readBytes += got;
            }
        }
    });
    if (readBytes + 8 + 12 * content.files.size() > logicalBytes) {
        fprintf(stderr, "sequential read came up short\n");
    }
    mount.Reset();

    std::mt19937 random(5);
    std::vector<SmartPtr<File>> files;
    std::vector<size_t> weights;
    for (const PakWriter::Input& input : content.files) {
        files.push_back(Vfs::Open(input.name));
        weights.push_back(input.data.size());
    }
    // Weighted by file size, so a read lands on a file in proportion to its bytes.
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    std::vector<double> times;
    std::vector<double> mediaTimes; // reads of PNG and Ogg files
    std::vector<double> textTimes;  // reads of text and XML files
    // Each read is timed three times, each time after a read elsewhere in the archive has moved the
    // decoder away, and the fastest counts: its cost without the machine's other work.
    auto randomPlace = [&](size_t& index, long& offset) {
        index = pick(random);
        size_t size = content.files[index].data.size();
        // Offsets run from 0 to size - 4097, so the 4,096-byte read stays inside the file. A file
        // of 4,096 bytes or fewer is read from its start. For example, a 10,000-byte file gives
        // offsets 0 to 5,902.
        offset = size > 4096 ? static_cast<long>(random() % (size - 4096)) : 0;
    };
    for (int i = 0; i < 2000; ++i) {
        size_t index = 0;
        long offset = 0;
        randomPlace(index, offset);
        double seconds = 1e30;
        for (int repeat = 0; repeat < 3; ++repeat) {
            size_t elsewhere = 0;
            long elsewhereOffset = 0;
            randomPlace(elsewhere, elsewhereOffset);
            files[elsewhere]->Seek(elsewhereOffset, SeekSet);
            // This one-byte read is not timed; it only moves the reader elsewhere before the timed
            // read.
            files[elsewhere]->Read(buffer.data(), 1);
            Clock::time_point start = Clock::now();
            files[index]->Seek(offset, SeekSet);
            files[index]->Read(buffer.data(), 4096);
            // Only the seek and read of the chosen place are timed.
            seconds = std::min(seconds, Seconds(start));
        }
        times.push_back(seconds);
        // Names under res/ or music/ count as media and all others as text, following
        // MakeContent's prefixes.
        const std::string& name = content.files[index].name;
        (name.rfind("res/", 0) == 0 || name.rfind("music/", 0) == 0 ? mediaTimes : textTimes)
            .push_back(seconds);
    }
    // Works on a sorted copy and picks index size * percent / 100. Of 2,000 reads, the median is
    // element 1,000 and the 99th percentile element 1,980. An empty set gives 0.
    auto percentile = [](std::vector<double> values, int percent) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() * static_cast<size_t>(percent) / 100];
    };
    report.textMedian = percentile(textTimes, 50);
    report.textP99 = percentile(textTimes, 99);
    report.mediaMedian = percentile(mediaTimes, 50);
    report.mediaP99 = percentile(mediaTimes, 99);
    std::sort(times.begin(), times.end());
    report.median = times[times.size() / 2];
    report.p99 = times[times.size() * 99 / 100];
    report.maximum = times.back();
    double sum = 0;
    for (double time : times) {
        sum += time;
    }
    report.mean = sum / static_cast<double>(times.size());
    // File handles are released before the VFS shuts down.
    files.clear();
    Vfs::Shutdown();
    return report;
}

void Print(const char* title, const Report& report, size_t logicalBytes) {
    // Megabytes here are MiB of the uncompressed stream, so both speeds count the same bytes.
    double megabytes = static_cast<double>(logicalBytes) / 1048576.0;
    printf("%s\n", title);
    printf("  direct block decode  %7.1f MB/s\n", megabytes / report.directSeconds);
    // The ratio divides direct time by VFS time, which equals VFS throughput over direct
    // throughput. For example, direct 0.50 s and sequential 0.55 s give 0.91x, meeting the goal.
    printf("  sequential via VFS   %7.1f MB/s   ratio %.2fx of direct (goal >= 0.9x)\n",
           megabytes / report.sequentialSeconds, report.directSeconds / report.sequentialSeconds);
    printf("  one block decode     %7.0f us mean, %.0f us slowest block\n", report.blockDecode * 1e6,
           report.worstBlockDecode * 1e6);
    printf("  random 4 KiB read    median %.0f us, mean %.0f us, p99 %.0f us, max %.0f us\n",
           report.median * 1e6, report.mean * 1e6, report.p99 * 1e6, report.maximum * 1e6);
    // p99 is set against the mean block decode, and the maximum against the slowest single block.
    printf("    p99 / one block decode (mean) %.2fx; max / slowest block decode %.2fx (goal <= 1x + copy)\n",
           report.p99 / report.blockDecode, report.maximum / report.worstBlockDecode);
    printf("    p99 / median %.2fx (goal <= 2x)\n", report.p99 / report.median);
    printf("    text and XML reads: median %.0f us, p99 %.0f us; PNG and Ogg reads: median %.0f us, p99 %.0f "
           "us\n",
           report.textMedian * 1e6, report.textP99 * 1e6, report.mediaMedian * 1e6, report.mediaP99 * 1e6);
}

// Decode speed per kind of content, which is what the raw-or-compressed choice rests on.
void PrintDecodeSpeeds(const Content& content) {
    printf("LZMA decode speed per content kind (64 KiB blocks, every block compressed):\n");
    const char* const kinds[] = {"dialogs/", "plot/", "res/pictures/", "music/"};
    const char* const names[] = {"text", "XML", "PNG", "Ogg"};
    // Each kind gets an archive of only its own files, every block compressed, so the speed
    // reflects that content alone.
    for (int kind = 0; kind < 4; ++kind) {
        std::vector<PakWriter::Input> files;
        for (const PakWriter::Input& input : content.files) {
            if (input.name.rfind(kinds[kind], 0) == 0) {
                files.push_back(input);
            }
        }
        std::vector<uint8_t> stream;
        std::vector<uint8_t> archive;
        std::string error;
        PakWriter::BuildStream(files, stream, error);
        PakWriter::BuildContainer(stream, {.storage = PakWriter::BlockStorage::Compressed}, archive, error);
        // Speed is the uncompressed stream's size over the summed fastest decode of each block.
        double seconds = BlockByBlock(ParseContainer(archive));
        double megabytes = static_cast<double>(stream.size()) / 1048576.0;
        // The stored share includes the container's header and table.
        printf("  %-5s %6.1f MB/s, stored at %5.1f%% of its size\n", names[kind], megabytes / seconds,
               100.0 * static_cast<double>(archive.size()) / static_cast<double>(stream.size()));
    }
}

// Decode speed against the share LZMA saves, on blocks that mix text with noise in short runs:
// the table behind PakWriter::kMinimumSaving.
void PrintSavingTable() {
    printf("LZMA decode speed against the saving (64 KiB blocks of text and noise in 256-byte runs):\n");
    std::mt19937 random(9);
    // Each pass builds a 4 MiB stream of exactly 16,384 runs of 256 bytes, each run noise with
    // probability noisePercent in 100. The seed of 9 makes the table repeat from run to run.
    for (int noisePercent : {0, 40, 60, 75, 85, 92, 100}) {
        std::vector<uint8_t> stream;
        while (stream.size() < (4u << 20)) {
            if (static_cast<int>(random() % 100) < noisePercent) {
                std::vector<uint8_t> noise = Noise(256, random);
                stream.insert(stream.end(), noise.begin(), noise.end());
            } else {
                std::string text = Prose(256, random);
                stream.insert(stream.end(), text.begin(), text.end());
            }
        }
        std::vector<uint8_t> archive;
        std::string error;
        PakWriter::BuildContainer(stream, {.storage = PakWriter::BlockStorage::Compressed}, archive, error);
        double seconds = BlockByBlock(ParseContainer(archive));
        // The saving is 100 minus the archive as a percentage of the stream. For example, a 2.5
        // MiB archive of the 4 MiB stream is a 37.5% saving.
        printf("  saving %5.1f%%: %6.1f MB/s\n",
               100.0 - 100.0 * static_cast<double>(archive.size()) / static_cast<double>(stream.size()),
               static_cast<double>(stream.size()) / 1048576.0 / seconds);
    }
}

void MeasureMount(const fs::path& scratch) {
    std::vector<PakWriter::Input> files;
    for (int i = 0; i < 10000; ++i) {
        // Entries run from scene_0/node_0.xml to scene_99/node_99.xml, each holding its own name
        // as data.
        std::string name = "scene_" + std::to_string(i / 100) + "/node_" + std::to_string(i % 100) + ".xml";
        files.push_back({name, std::vector<uint8_t>(name.begin(), name.end())});
    }
    std::vector<uint8_t> stream;
    std::vector<uint8_t> archive;
    std::string error;
    PakWriter::BuildStream(files, stream, error);
    PakWriter::BuildContainer(stream, {}, archive, error);
    fs::path path = scratch / "entries.pak";
    WriteNative(path, archive);
    std::vector<double> times;
    // Each of 20 rounds starts from a fresh Init and times only MountPak. After sorting, the
    // median is element 10 and the best is element 0.
    for (int i = 0; i < 20; ++i) {
        Vfs::Init();
        Clock::time_point start = Clock::now();
        Vfs::MountPak(path.string(), "plot/", 0);
        times.push_back(Seconds(start));
        Vfs::Shutdown();
    }
    std::sort(times.begin(), times.end());
    printf("mount of 10,000 entries (%zu-byte archive): median %.2f ms, best %.2f ms\n", archive.size(),
           times[times.size() / 2] * 1e3, times[0] * 1e3);
}

} // namespace

int main(int argc, char** argv) {
    size_t megabytes = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 30;
    std::string pattern = (fs::temp_directory_path() / "bench-vfs-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so `pattern` then names the created folder.
    if (!mkdtemp(pattern.data())) {
        return 1;
    }
    fs::path scratch = pattern;

    Clock::time_point start = Clock::now();
    // Shifting by 20 turns MiB into bytes: the default of 30 gives 31,457,280.
    Content content = MakeContent(megabytes << 20, scratch);
    printf("content: %zu files; text %.1f MB, XML %.1f MB, PNG %.1f MB, Ogg %.1f MB%s (made in %.0f s)\n",
           content.files.size(), static_cast<double>(content.bytes[0]) / 1048576.0,
           static_cast<double>(content.bytes[1]) / 1048576.0,
           static_cast<double>(content.bytes[2]) / 1048576.0,
           static_cast<double>(content.bytes[3]) / 1048576.0,
           content.realMedia ? "" : " (random bytes stand in for missing pictures or sound)", Seconds(start));

    PrintDecodeSpeeds(content);
    PrintSavingTable();

    std::vector<uint8_t> stream;
    std::string error;
    // The stream is built once and reused for both variants, so they differ only in how blocks are
    // stored.
    if (!PakWriter::BuildStream(content.files, stream, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    struct Variant {
        const char* title;
        PakWriter::BlockStorage storage;
    };
    // Chosen lets the writer keep a block raw when LZMA saves too little, and Compressed forces
    // every block through LZMA.
    for (Variant variant :
         {Variant{"as kilnpak stores it (raw where LZMA saves too little):", PakWriter::BlockStorage::Chosen},
          Variant{"every block compressed, for comparison:", PakWriter::BlockStorage::Compressed}}) {
        std::vector<uint8_t> archive;
        PakWriter::Statistics statistics;
        PakWriter::BuildContainer(stream, {.storage = variant.storage}, archive, error, &statistics);
        fs::path path = scratch / "content.pak";
        // The second variant writes over the first variant's archive at the same path.
        WriteNative(path, archive);
        printf("\n");
        Report report = Measure(path, content, stream.size());
        Print(variant.title, report, stream.size());
        printf("  archive %.1f MB, %zu of %zu blocks compressed\n",
               static_cast<double>(archive.size()) / 1048576.0, statistics.compressedBlocks,
               statistics.blocks);
    }
    printf("\n");
    MeasureMount(scratch);
    // Removes the generated pictures, sounds and archives with the folder.
    fs::remove_all(scratch);
    return 0;
}
