/*
 * Turns a list of named files into an archive in two stages. BuildStream sorts the files and lays
 * out the logical stream (entry count, directory, name block, data). BuildContainer then cuts that
 * stream into fixed-size blocks, LZMA-compresses each one when its storage option and size limit
 * allow, and puts a header and a block table in front. The caller feeds BuildStream's output to
 * BuildContainer and passes the result to WriteFile. Compression is spread over threads, but each
 * block's bytes depend only on its input and the shared encoder settings.
 */
#include "kiln/vfs/writer/PakWriter.h"

#include "kiln/vfs/CompressedFile.h"
#include "kiln/vfs/PakMount.h"
#include "kiln/vfs/PosixFile.h"
#include "kiln/vfs/VfsMount.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <lzma/LzmaEnc.h>
#include <thread>

namespace Kiln {

namespace {

// Allocator hooks handed to the LZMA encoder for its working memory. The first argument, the
// allocator object, is not used.
void* LzmaAlloc(void*, size_t size) {
    return malloc(size);
}
void LzmaFree(void*, void* address) {
    free(address);
}
ISzAlloc lzmaAllocator = {LzmaAlloc, LzmaFree};

// Little-endian whatever the host byte order: 0x01020304 appends 04 03 02 01.
void AppendLe32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Same byte order as AppendLe32, but it overwrites four bytes that are already there; used for the
// fixed header fields.
void PutLe32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Every block and the table are encoded with these same properties, because the container header
// stores only one set of LZMA properties.
CLzmaEncProps EncoderProperties(uint32_t blockSize) {
    CLzmaEncProps properties;
    LzmaEncProps_Init(&properties);
    properties.level = 9;
    // A stream never reaches back before its block, so a larger dictionary buys nothing.
    properties.dictSize = std::max<uint32_t>(blockSize, 1u << 12);
    properties.writeEndMark = 0;
    // One encoder thread per call; the parallelism comes from BuildContainer running several
    // Compress calls at once.
    properties.numThreads = 1;
    return properties;
}

// One LZMA stream without end marker; false when it would not be smaller than `limit` bytes.
bool Compress(const uint8_t* data, size_t size, const CLzmaEncProps& properties, size_t limit,
              std::vector<uint8_t>& output) {
    // Output space is capped at limit, so an encoding that needs that much or more fails or is
    // rejected below instead of growing.
    output.resize(limit);
    SizeT outputSize = limit;
    // These per-stream property bytes are discarded. The header gets the same properties once,
    // from an encoder built in BuildContainer.
    uint8_t encodedProperties[LZMA_PROPS_SIZE];
    SizeT propertiesSize = LZMA_PROPS_SIZE;
    SRes result = LzmaEncode(output.data(), &outputSize, data, size, &properties, encodedProperties,
                             &propertiesSize, 0, nullptr, &lzmaAllocator, &lzmaAllocator);
    // An outputSize equal to limit is rejected too, so the result must be strictly smaller: with
    // limit 32768, a 32768-byte encoding is refused.
    if (result != SZ_OK || outputSize >= limit) {
        return false;
    }
    output.resize(outputSize);
    return true;
}

} // namespace

bool PakWriter::BuildStream(std::vector<Input> files, std::vector<uint8_t>& stream, NarrowString& error) {
    // Case-folded order puts names that differ only in case next to each other for the check
    // below. The exact comparison breaks ties, so the order and the error message are the same on
    // every run.
    std::sort(files.begin(), files.end(), [](const Input& left, const Input& right) {
        int order = CompareNoCase(left.name.c_str(), right.name.c_str());
        return order != 0 ? order < 0 : left.name < right.name;
    });
    uint64_t nameBytes = 0;
    uint64_t dataBytes = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const NarrowString& name = files[i].name;
        // Names are stored NUL-terminated in the name block, so an embedded NUL would cut a name
        // short.
        if (name.empty() || name.find('\0') != NarrowString::npos) {
            error = "invalid file name \"" + name + "\"";
            return false;
        }
        // Comparing neighbours is enough because the sort grouped case-equal names; exact
        // duplicates are caught here too.
        if (i > 0 && CompareNoCase(files[i - 1].name.c_str(), name.c_str()) == 0) {
            error = "names differ only in letter case: \"" + files[i - 1].name + "\" and \"" + name + "\"";
            return false;
        }
        nameBytes += name.size() + 1;
        dataBytes += files[i].data.size();
    }
    // The count and the name-block size take 4 bytes each, and each directory entry takes 12. For
    // example, files "a" (3 bytes) and "bc" (5 bytes) give nameBytes 5, headerBytes 8 + 24 + 5 =
    // 37, and a 45-byte stream.
    uint64_t headerBytes = 8 + 12 * uint64_t{files.size()} + nameBytes;
    // Checked in 64 bits before anything is narrowed to uint32_t, so the casts below cannot wrap.
    if (files.size() > static_cast<size_t>(Pak::kMaxEntries) ||
        nameBytes > uint64_t{Pak::kMaxNameBlockSize} || headerBytes + dataBytes > uint64_t{INT32_MAX}) {
        error = "too many files or too much data for one archive";
        return false;
    }

    stream.clear();
    stream.reserve(headerBytes + dataBytes);
    AppendLe32(stream, static_cast<uint32_t>(files.size()));
    uint32_t nameOffset = 0;
    // Data offsets are absolute within the stream and start right after the header. In the
    // example, "a" gets name offset 0 and data offset 37, and "bc" gets name offset 2 and data
    // offset 40.
    auto dataOffset = static_cast<uint32_t>(headerBytes);
    for (const Input& file : files) {
        AppendLe32(stream, nameOffset);
        AppendLe32(stream, dataOffset);
        AppendLe32(stream, static_cast<uint32_t>(file.data.size()));
        nameOffset += static_cast<uint32_t>(file.name.size() + 1);
        dataOffset += static_cast<uint32_t>(file.data.size());
    }
    AppendLe32(stream, static_cast<uint32_t>(nameBytes));
    for (const Input& file : files) {
        stream.insert(stream.end(), file.name.begin(), file.name.end());
        stream.push_back(0);
    }
    for (const Input& file : files) {
        stream.insert(stream.end(), file.data.begin(), file.data.end());
    }
    return true;
}

bool PakWriter::BuildContainer(const std::vector<uint8_t>& stream, const Options& options,
                               std::vector<uint8_t>& file, NarrowString& error, Statistics* statistics) {
    uint32_t blockSize = options.blockSize;
    if (blockSize < kMinBlockSize || blockSize > Container::kMaxBlockSize) {
        error = "block size must be between " + std::to_string(kMinBlockSize) + " and " +
                std::to_string(Container::kMaxBlockSize) + " bytes";
        return false;
    }
    // An empty stream still gets one (empty) block: the reader requires a table entry.
    size_t blockCount = std::max<size_t>(1, (stream.size() + blockSize - 1) / blockSize);
    CLzmaEncProps properties = EncoderProperties(blockSize);

    // Blocks are independent streams, so they are compressed in parallel; the result does not
    // depend on the number of threads.
    std::vector<std::vector<uint8_t>> compressedBlocks(blockCount);
    // Each thread takes the next unclaimed index from this counter, so exactly one thread
    // compresses each block and writes its slot. No lock is needed.
    std::atomic<size_t> nextBlock{0};
    auto compressBlocks = [&] {
        std::vector<uint8_t> packed;
        for (size_t block = nextBlock++; block < blockCount; block = nextBlock++) {
            // Repeats the split: a 150000-byte stream in 65536-byte blocks has 3 blocks, the last
            // starting at 131072 and holding 18928 bytes. The min on start keeps the one block of
            // an empty stream at offset 0.
            size_t start = std::min(block * blockSize, stream.size());
            size_t length = std::min<size_t>(blockSize, stream.size() - start);
            size_t limit = length;
            if (options.storage == BlockStorage::Chosen) {
                // Chosen requires the saving: a 65536-byte block must encode to fewer than 32768
                // bytes, or it stays raw.
                limit = static_cast<size_t>(static_cast<double>(length) * (1.0 - kMinimumSaving));
            } else if (options.storage == BlockStorage::Compressed) {
                // Leaves room for output larger than the input (65536 gives 98368), so Compressed
                // mode keeps a block compressed even when it grows.
                limit = length + length / 2 + 64;
            }
            // An empty slot means raw. Zero-length blocks are never compressed, and a failed
            // encode also leaves the block raw.
            if (options.storage != BlockStorage::Raw && length > 0 &&
                Compress(stream.data() + start, length, properties, limit, packed)) {
                compressedBlocks[block] = packed;
            }
        }
    };
    // hardware_concurrency may report 0, hence the lower bound of 1.
    unsigned threadCount = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<std::thread> threads;
    // The calling thread is also a worker, so at most threadCount - 1 extra threads start, and
    // never more than one per block.
    for (unsigned i = 1; i < threadCount && i < blockCount; ++i) {
        threads.emplace_back(compressBlocks);
    }
    compressBlocks();
    for (std::thread& thread : threads) {
        thread.join();
    }

    std::vector<uint8_t> data;
    std::vector<uint8_t> table;
    std::vector<uint8_t> packed;
    Statistics counts;
    counts.blocks = blockCount;
    // Assembled in block order, so the output does not depend on which thread finished first.
    for (size_t block = 0; block < blockCount; ++block) {
        size_t start = std::min(block * blockSize, stream.size());
        size_t length = std::min<size_t>(blockSize, stream.size() - start);
        bool compressed = !compressedBlocks[block].empty();
        if (compressed) {
            data.insert(data.end(), compressedBlocks[block].begin(), compressedBlocks[block].end());
            ++counts.compressedBlocks;
        } else {
            data.insert(data.end(), stream.begin() + static_cast<long>(start),
                        stream.begin() + static_cast<long>(start + length));
        }
        // Offsets share their 32-bit word with kCompressedBit, so data past kOffsetMask cannot be
        // recorded.
        if (data.size() > Container::kOffsetMask) {
            error = "archive too large";
            return false;
        }
        // Each entry is the cumulative end offset of its block in the data region, plus the flag.
        // For example, a block compressed to 20000 bytes followed by a raw 65536-byte block gives
        // 20000 | kCompressedBit, then 85536.
        AppendLe32(table, static_cast<uint32_t>(data.size()) | (compressed ? Container::kCompressedBit : 0));
    }

    // For the table, Chosen keeps the compressed form only when it is strictly smaller; Compressed
    // allows up to twice the raw size plus 64.
    size_t tableLimit =
        options.tableStorage == BlockStorage::Compressed ? table.size() * 2 + 64 : table.size();
    bool tableCompressed = options.tableStorage != BlockStorage::Raw &&
                           Compress(table.data(), table.size(), properties, tableLimit, packed);
    counts.tableCompressed = tableCompressed;
    const std::vector<uint8_t>& storedTable = tableCompressed ? packed : table;

    file.assign(Container::kHeaderSize, 0);
    // The header words are: where the block data starts (header plus stored table), the block
    // size, and the raw table size, negated when the table is stored raw.
    PutLe32(file.data(), static_cast<uint32_t>(Container::kHeaderSize + storedTable.size()));
    PutLe32(file.data() + 4, blockSize);
    auto tableSize = static_cast<int32_t>(table.size());
    PutLe32(file.data() + 8, static_cast<uint32_t>(tableCompressed ? tableSize : -tableSize));

    // This encoder only serializes the shared properties into the header at offset 12; it encodes
    // no data.
    CLzmaEncHandle encoder = LzmaEnc_Create(&lzmaAllocator);
    SizeT propertiesSize = LZMA_PROPS_SIZE;
    bool propertiesWritten = encoder && LzmaEnc_SetProps(encoder, &properties) == SZ_OK &&
                             LzmaEnc_WriteProperties(encoder, file.data() + 12, &propertiesSize) == SZ_OK;
    if (encoder) {
        LzmaEnc_Destroy(encoder, &lzmaAllocator, &lzmaAllocator);
    }
    if (!propertiesWritten) {
        error = "LZMA encoder failed";
        return false;
    }
    file.insert(file.end(), storedTable.begin(), storedTable.end());
    file.insert(file.end(), data.begin(), data.end());
    if (statistics) {
        *statistics = counts;
    }
    return true;
}

bool PakWriter::WriteFile(const NarrowString& path, const std::vector<uint8_t>& bytes, NarrowString& error) {
    PosixFile file;
    // Close is attempted even after a short write, and a failure of either gives the same message.
    if (!file.Create(path)) {
        error = "cannot write " + path;
        return false;
    }
    bool written = bytes.empty() || file.Write(bytes.data(), bytes.size()) == bytes.size();
    if (!file.Close() || !written) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace Kiln
