/*
 * Records 16-bit PCM as a WAVE file while the walk plays. Open writes a 44-byte header whose two
 * size fields are still zero. Write appends raw sample bytes and keeps a running count of them.
 * Close seeks back, fills in both sizes from that count, and closes the file. The failed flag
 * stays set once any step fails, so Close also reports an earlier failed write. The destructor
 * calls Close, so a recording is finished even when Close is not called explicitly.
 */
#include "WavWriter.h"

#include <limits>

namespace {

// Offsets of the RIFF chunk size and the data chunk size in the canonical 44-byte header.
constexpr long kRiffSizeOffset = 4;
constexpr long kDataSizeOffset = 40;
constexpr int kHeaderBytes = 44;

// RIFF stores numbers little-endian: 0x1234 is written as 0x34 then 0x12.
void PutU16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value & 0xFF);
    out[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* out, uint32_t value) {
    PutU16(out, static_cast<uint16_t>(value & 0xFFFF));
    PutU16(out + 2, static_cast<uint16_t>(value >> 16));
}

} // namespace

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const std::string& path, int channels, int frequency) {
    // Any file already open is finished first, and its header is completed, before a new one is
    // started.
    Close();
    file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    dataBytes = 0;
    failed = false;
    // The bytes not listed are zero-initialized, which includes both size fields that Close fills
    // in.
    uint8_t header[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    PutU32(header + 16, 16);
    PutU16(header + 20, 1); // integer PCM
    PutU16(header + 22, static_cast<uint16_t>(channels));
    PutU32(header + 24, static_cast<uint32_t>(frequency));
    // Byte rate and block align for 2-byte samples. For example, 44100 Hz stereo gives 176400
    // bytes per second and 4 bytes per frame.
    PutU32(header + 28, static_cast<uint32_t>(frequency * channels * 2));
    PutU16(header + 32, static_cast<uint16_t>(channels * 2));
    PutU16(header + 34, 16);
    header[36] = 'd';
    header[37] = 'a';
    header[38] = 't';
    header[39] = 'a';
    failed = std::fwrite(header, 1, sizeof header, file) != sizeof header;
    return !failed;
}

// Writes one block of samples. The count grows by the requested size even when the write comes up
// short. Once failed is set, every later Write returns false.
bool WavWriter::Write(const void* pcm, size_t bytes) {
    if (!file) {
        return false;
    }
    if (std::fwrite(pcm, 1, bytes, file) != bytes) {
        failed = true;
    }
    dataBytes += bytes;
    return !failed;
}

bool WavWriter::Close() {
    // With no file open, this returns the status left by the last file.
    if (!file) {
        return !failed;
    }
    // A RIFF file cannot describe more than 4 GiB; longer recordings keep the largest size.
    const uint64_t limit = std::numeric_limits<uint32_t>::max() - (kHeaderBytes - 8);
    // For example, 1000 bytes of samples give a data size of 1000 and a RIFF size of 1036:
    // everything after the first 8 bytes.
    const uint32_t data = static_cast<uint32_t>(dataBytes < limit ? dataBytes : limit);
    uint8_t size[4];
    PutU32(size, data + kHeaderBytes - 8);
    // Each step ORs in the earlier failure so that a single error is never lost. If the fseek
    // fails, its write is skipped.
    failed = std::fseek(file, kRiffSizeOffset, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file) != 4 || failed;
    PutU32(size, data);
    failed = std::fseek(file, kDataSizeOffset, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file) != 4 || failed;
    // fclose always runs, even after a failure, so the handle is released.
    failed = std::fclose(file) != 0 || failed;
    file = nullptr;
    return !failed;
}
