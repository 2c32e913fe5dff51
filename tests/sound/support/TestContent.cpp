/*
 * Builds test content on disk: temporary folders, text files, WAV files made of constant sample
 * levels, and story fixtures. It also mounts a content root through the virtual file system and
 * collects log lines. A test makes a TempFolder, calls MountContent on it, writes files below its
 * data folder, and calls UnmountContent when it is done.
 */
#include "TestContent.h"

#include "Dirs.h"
#include "kiln/vfs/Vfs.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace TestContent {

namespace {

// Created empty by MountContent so that every content folder exists even when a test writes
// nothing there.
const char* const kContentFolders[] = {
    "data/plot/plot", "data/plot/ambient", "data/plot/dialogs", "data/plot/music", "data/plot/res",
    "data/plot/sfx",  "data/res/dialogs",  "data/res/music",    "data/res/res",    "data/res/sfx",
};

// Little-endian, as WAV wants: 0x1234 is written as 0x34, then 0x12.
void PutU16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void PutU32(std::string& out, uint32_t value) {
    PutU16(out, static_cast<uint16_t>(value & 0xFFFF));
    PutU16(out, static_cast<uint16_t>(value >> 16));
}

} // namespace

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "echowood-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so `pattern` then holds the folder's
    // real name.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path = pattern;
}

TempFolder::~TempFolder() {
    // Errors are swallowed, so a destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string TempFolder::Native(const std::string& below) const {
    std::string native = (path / below).string();
    // A path that already ends in "/" is left as it is.
    if (native.empty() || native.back() != '/') {
        native += '/';
    }
    return native;
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

bool ReplaceFirst(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file as bytes; a missing file reads as empty text.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = content.find(from);
    if (at == std::string::npos) {
        return false;
    }
    content.replace(at, from.size(), to);
    WriteText(file, content);
    return true;
}

void WriteWav(const std::filesystem::path& file, int frames, int16_t value, int frequency, int channels) {
    WriteWav(file, {{frames, value}}, frequency, channels);
}

void WriteWav(const std::filesystem::path& file, const std::vector<std::pair<int, int16_t>>& pieces,
              int frequency, int channels) {
    uint32_t frames = 0;
    for (const auto& piece : pieces) {
        frames += static_cast<uint32_t>(piece.first);
    }
    // Two bytes per sample: 50 ms is Frames(50) = 2205 frames, and in stereo that is 8820 data
    // bytes.
    const uint32_t dataBytes = frames * channels * 2;
    std::string wav = "RIFF";
    // RIFF size counts everything after this field: the 36 bytes of "WAVE", the fmt chunk and the
    // data header, plus the data.
    PutU32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    PutU32(wav, 16);
    PutU16(wav, 1); // integer PCM
    PutU16(wav, static_cast<uint16_t>(channels));
    PutU32(wav, static_cast<uint32_t>(frequency));
    // Byte rate, then block align, then bits per sample.
    PutU32(wav, static_cast<uint32_t>(frequency * channels * 2));
    PutU16(wav, static_cast<uint16_t>(channels * 2));
    PutU16(wav, 16);
    wav += "data";
    PutU32(wav, dataBytes);
    for (const auto& [pieceFrames, value] : pieces) {
        for (int i = 0; i < pieceFrames * channels; ++i) {
            // A negative level keeps its two's complement bits through the cast.
            PutU16(wav, static_cast<uint16_t>(value));
        }
    }
    WriteText(file, wav);
}

void MakeStory(const std::filesystem::path& fixture, const std::filesystem::path& root) {
    std::filesystem::copy(fixture / "data", root / "data", std::filesystem::copy_options::recursive);
    std::ifstream list(fixture / "sounds.txt");
    std::string path;
    int milliseconds = 0;
    int level = 0;
    // Stops at the end of the list or at the first line that does not parse as path, milliseconds
    // and level.
    while (list >> path >> milliseconds >> level) {
        WriteWav(root / path, Frames(milliseconds), static_cast<int16_t>(level));
    }
}

void MountContent(const std::filesystem::path& root) {
    for (const char* folder : kContentFolders) {
        std::filesystem::create_directories(root / folder);
    }
    // Set before Vfs::Init and the mount, so it is in place when they run.
    setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
    Kiln::Vfs::Init();
    Echowood::Dirs::MountContent((root / "data").string() + "/",
                                 Echowood::Dirs::ContentSource::ArchivesOrFolders);
}

void UnmountContent() {
    Kiln::Vfs::Shutdown();
}

LogRecorder::LogRecorder() {
    Kiln::SetLogEcho(false);
    // The recorder registers itself as the sink, and the destructor removes it again so the logger
    // never keeps a pointer to a destroyed recorder.
    Kiln::SetConsoleSink(this);
    Kiln::SetConsoleLogging(true);
}

LogRecorder::~LogRecorder() {
    Kiln::SetConsoleSink(nullptr);
    Kiln::SetConsoleLogging(false);
}

void LogRecorder::AppendLine(const Kiln::NarrowString& line) {
    lines.push_back(line);
}

int LogRecorder::Count(const std::string& text) const {
    int count = 0;
    for (const std::string& line : lines) {
        // A substring match, so one line can count for several different texts.
        if (line.find(text) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

} // namespace TestContent
