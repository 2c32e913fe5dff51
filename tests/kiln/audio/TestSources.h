/*
 * Test doubles in memory: MemorySource serves PCM bytes as an AudioSource, and MemoryFile serves
 * bytes as a File. Read, Seek, Tell and Rewind of MemorySource share one byte position. It caps
 * each Read at `chunk` bytes when that is positive, and it counts reads and rewinds. Tests may
 * change `bytes`, `chunk` or `position` directly between calls.
 */
#pragma once

#include "kiln/audio/AudioSource.h"
#include "kiln/vfs/File.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Kiln::Testing {

// PCM from memory that counts how it is read; `chunk` limits every Read, as a decoder might.
class MemorySource : public AudioSource {
public:
    // Copies the int16 samples into bytes in native order, two per sample.
    MemorySource(const AudioFormat& pcmFormat, std::vector<int16_t> samples) {
        format = pcmFormat;
        bytes.resize(samples.size() * 2);
        std::memcpy(bytes.data(), samples.data(), bytes.size());
    }
    MemorySource(const AudioFormat& pcmFormat, std::vector<uint8_t> pcm) : bytes(std::move(pcm)) {
        format = pcmFormat;
    }

    int32_t Read(void* buffer, int32_t wanted) override {
        ++reads;
        // Remaining bytes, capped at `wanted`; this is negative if `position` was set past the
        // end, hence the clamp to 0 below.
        int32_t n = std::min<int32_t>(wanted, static_cast<int32_t>(bytes.size()) - position);
        // A chunk of 0 or less means no cap.
        if (chunk > 0) {
            n = std::min(n, chunk);
        }
        n = std::max(n, 0);
        if (n > 0) {
            std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
        }
        position += n;
        return n;
    }
    void Rewind() override {
        ++rewinds;
        position = 0;
    }
    int32_t GetLength() override { return static_cast<int32_t>(bytes.size()); }
    // Clamps to the range from 0 to the length, so seeking past the end leaves Read returning 0.
    void Seek(int32_t offset) override { position = std::clamp<int32_t>(offset, 0, GetLength()); }
    int32_t Tell() override { return position; }

    std::vector<uint8_t> bytes;
    int32_t position = 0;
    int32_t chunk = 0;
    int reads = 0;
    int rewinds = 0;
};

// A file in memory, as the virtual file system would hand it out.
class MemoryFile : public File {
public:
    explicit MemoryFile(std::vector<uint8_t> contents) : data(std::move(contents)) {}

    size_t Read(void* buffer, size_t wanted) override {
        // A position at or past the end reads nothing, so data.size() − position never underflows.
        size_t n = position < data.size() ? std::min(wanted, data.size() - position) : 0;
        if (n > 0) {
            std::memcpy(buffer, data.data() + position, n);
        }
        position += n;
        return n;
    }
    size_t Write(const void*, size_t) override { return 0; }
    bool ReadLine(NarrowString&) override { return false; }
    int Seek(long offset, int origin) override {
        // Any origin other than SeekSet or SeekCurrent counts from the end.
        long base = origin == SeekSet ? 0 : (origin == SeekCurrent ? static_cast<long>(position) : Size());
        // A target before 0 returns 0 and leaves the position unchanged. Targets past the end are
        // accepted, and Read then returns 0.
        if (base + offset < 0) {
            return 0;
        }
        position = static_cast<size_t>(base + offset);
        return 1;
    }
    long Tell() override { return static_cast<long>(position); }
    long Size() override { return static_cast<long>(data.size()); }

    std::vector<uint8_t> data;
    size_t position = 0;
};

} // namespace Kiln::Testing
