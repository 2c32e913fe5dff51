#pragma once

#include "kiln/core/Log.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace TestContent {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // The folder with a trailing "/", as native mounts want it.
    std::string Native(const std::string& below = "") const;

private:
    std::filesystem::path path;
};

// Writes `text` to `file`, creating the folders on the way.
void WriteText(const std::filesystem::path& file, const std::string& text);

// Replaces the first `from` in the text file `file` by `to`; false when `from` is not there.
bool ReplaceFirst(const std::filesystem::path& file, const std::string& from, const std::string& to);

// A 16-bit PCM WAV in which every sample of every channel holds `value`: a level that a test
// can recognise in the mix.
void WriteWav(const std::filesystem::path& file, int frames, int16_t value, int frequency = 44100,
              int channels = 2);

// The same with pieces of different levels one after another: {frames, level}, ...
void WriteWav(const std::filesystem::path& file, const std::vector<std::pair<int, int16_t>>& pieces,
              int frequency = 44100, int channels = 2);

// Frames of `milliseconds` at `frequency`.
inline int Frames(int milliseconds, int frequency = 44100) {
    return static_cast<int>(static_cast<int64_t>(milliseconds) * frequency / 1000);
}

// Copies the story fixture folder `fixture` (its data/ folder) into `root` and generates the WAV
// files its "sounds.txt" lists, one a line: path below the fixture, milliseconds, sample level.
void MakeStory(const std::filesystem::path& fixture, const std::filesystem::path& root);

// Initialises the virtual file system and mounts `root`/data/ as the game does for authors: the
// ten content folders (data/plot/plot/ for data/plot/plot.pak, ...), created empty where missing,
// and a user data folder below `root`/home/ (XDG_DATA_HOME points there from now on).
void MountContent(const std::filesystem::path& root);
void UnmountContent();

// Collects the game's log lines while it lives (and keeps them off standard error).
class LogRecorder : public Kiln::ConsoleSink {
public:
    LogRecorder();
    ~LogRecorder() override;
    void AppendLine(const Kiln::NarrowString& line) override;

    const std::vector<std::string>& Lines() const { return lines; }
    // Lines that contain `text`.
    int Count(const std::string& text) const;
    void Clear() { lines.clear(); }

private:
    std::vector<std::string> lines;
};

} // namespace TestContent
