#pragma once

#include "kiln/core/String.h"

#include <cstdint>
#include <vector>

namespace Kiln {

// Writes archives that PakMount reads: the archive's logical stream (directory, name block,
// file data) split into container blocks. Output depends only on the input, so the same folder
// always gives the same bytes.
namespace PakWriter {

struct Input {
    NarrowString name; // relative to the mount point, "/" between folders
    std::vector<uint8_t> data;
};

enum class BlockStorage {
    Chosen,     // LZMA when it saves at least kMinimumSaving of the block, raw otherwise
    Raw,        // every block raw
    Compressed, // every block LZMA
};

struct Options {
    uint32_t blockSize = 64 * 1024;
    BlockStorage storage = BlockStorage::Chosen;
    // For the block table, Chosen means compressed whenever that is smaller at all.
    BlockStorage tableStorage = BlockStorage::Chosen;
};

constexpr uint32_t kMinBlockSize = 4096;
// A compressed block is decoded for every read inside it, and decoding slows steeply as the
// saving falls (bench_vfs, 64 KiB blocks: 80% saved 104 MB/s, 46% 30 MB/s, 29% 22 MB/s, PNG and Ogg
// at about 0% 8 MB/s), so a block is stored compressed only when that saves at least half of it.
// Blocks that save less would decode more than three times slower than text and make up the
// slowest random reads, including the audio thread's reads of streamed sound.
constexpr double kMinimumSaving = 0.50;

struct Statistics {
    size_t blocks = 0;
    size_t compressedBlocks = 0;
    bool tableCompressed = false;
};

// The logical stream of an archive holding `files`, sorted as the reader's binary search
// needs. Fails (with a message in `error`) on names that differ only in letter case, empty
// names, or an archive beyond the format's limits.
bool BuildStream(std::vector<Input> files, std::vector<uint8_t>& stream, NarrowString& error);

// The container file holding `stream`. Fails on a block size outside kMinBlockSize …
// Container::kMaxBlockSize or a stream too large for the format.
bool BuildContainer(const std::vector<uint8_t>& stream, const Options& options, std::vector<uint8_t>& file,
                    NarrowString& error, Statistics* statistics = nullptr);

// Writes `bytes` beside `path` and renames the result into place, so an interrupted write never
// leaves a partial file under the final name.
bool WriteFile(const NarrowString& path, const std::vector<uint8_t>& bytes, NarrowString& error);

} // namespace PakWriter

} // namespace Kiln
