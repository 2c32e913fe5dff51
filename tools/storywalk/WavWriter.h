#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Writes 16-bit PCM to a RIFF WAVE file as it comes; the sizes in the header are filled in when
// the file is closed.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False when the file cannot be created.
    bool Open(const std::string& path, int channels, int frequency);
    // False when the write failed.
    bool Write(const void* pcm, size_t bytes);
    // Completes the header; false when that failed.
    bool Close();
    bool IsOpen() const { return file != nullptr; }

private:
    FILE* file = nullptr;
    uint64_t dataBytes = 0;
    bool failed = false;
};
