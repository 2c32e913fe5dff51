/*
 * Presents a native block-container file as the logical stream it holds. Open reads and checks the
 * header, allocates LZMA probabilities once from the shared properties, and reads the block table,
 * through DecodeStream when it is stored as LZMA. It then runs CheckBlocks, which only records
 * damage. Read maps the logical position to a block and an offset. StartBlock prepares that block:
 * compressed blocks are decoded step by step by DecodeTo into blockBuffer, fed by FillInput, and
 * raw blocks are copied straight from the handle. nativePosition follows the handle so that
 * sequential reads skip seeks, and it is -1 whenever its position is unknown.
 */
#include "kiln/vfs/CompressedFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Kiln {

namespace {

constexpr size_t kInputBufferSize = 4096;

void* LzmaAlloc(void*, size_t size) {
    return malloc(size);
}
void LzmaFree(void*, void* address) {
    free(address);
}
ISzAlloc lzmaAllocator = {LzmaAlloc, LzmaFree};

// Little-endian: bytes 0x10 0x00 0x00 0x00 give 16.
uint32_t ReadLe32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

} // namespace

CompressedFile::CompressedFile() {
    LzmaDec_Construct(&decoder);
}

CompressedFile::~CompressedFile() {
    Close();
}

// Puts every per-file field back to its closed state, so the next Open starts fresh. currentBlock
// -1 makes the first Read call StartBlock. damage and readDamage are left alone.
void CompressedFile::FreeState() {
    if (hasProbabilities) {
        LzmaDec_FreeProbs(&decoder, &lzmaAllocator);
        hasProbabilities = false;
    }
    decoder.dic = nullptr;
    blockTable = {};
    blockBuffer = {};
    input = {};
    inputPosition = inputLength = 0;
    storedLeft = 0;
    size = position = 0;
    blockSize = 0;
    currentBlock = -1;
    compressed = true;
    produced = 0;
    blockEnded = false;
    nativePosition = -1;
}

int CompressedFile::Refuse(const char* reason) {
    Close();
    damage = reason;
    return 0;
}

int CompressedFile::Open(const NarrowString& path) {
    Close();
    // Close does not clear these, so Open does it itself.
    damage.clear();
    readDamage = false;
    if (!PosixFile::Open(path)) {
        damage = "it cannot be opened";
        return 0;
    }
    // Taken before anything is read; it bounds dataStart, the table and every block.
    fileSize = PosixFile::Size();
    uint8_t header[Container::kHeaderSize];
    if (PosixFile::Read(header, sizeof header) != sizeof header) {
        return Refuse("it is shorter than its header");
    }
    dataStart = ReadLe32(header);
    blockSize = ReadLe32(header + 4);
    auto tableSize = static_cast<int32_t>(ReadLe32(header + 8));
    memcpy(properties, header + 12, LZMA_PROPS_SIZE);

    bool tableCompressed = tableSize > 0;
    // The sign selects the storage and the magnitude is the byte count. Widening before negating
    // keeps INT32_MIN from overflowing. Example: -8 is 8 raw bytes, 2 entries.
    int64_t tableBytes = tableSize < 0 ? -int64_t{tableSize} : int64_t{tableSize};
    int64_t entries = tableBytes / 4;
    // Every block stores at least one byte, which bounds the table by the file.
    int64_t storedData = fileSize - dataStart;
    if (blockSize == 0 || blockSize > Container::kMaxBlockSize ||
        dataStart < static_cast<int64_t>(Container::kHeaderSize) || dataStart > fileSize || entries == 0 ||
        entries > storedData) {
        return Refuse("its header is damaged");
    }
    // One probability array serves every stream of the file, since all of them share the header's
    // properties.
    if (LzmaDec_AllocateProbs(&decoder, properties, LZMA_PROPS_SIZE, &lzmaAllocator) != SZ_OK) {
        return Refuse("its compression settings are damaged");
    }
    hasProbabilities = true;
    input.resize(kInputBufferSize);
    // The header read has just moved the handle here; FillInput advances this as the table stream
    // is consumed.
    nativePosition = Container::kHeaderSize;

    std::vector<uint8_t> table(static_cast<size_t>(entries) * 4);
    size_t got = 0;
    if (tableCompressed) {
        // The table stream may use only the bytes between the header and the first block.
        got = DecodeStream(table.data(), table.size(), dataStart - int64_t{Container::kHeaderSize});
    } else if (static_cast<int64_t>(table.size()) <= dataStart - int64_t{Container::kHeaderSize}) {
        got = PosixFile::Read(table.data(), table.size());
    }
    if (got != table.size()) {
        return Refuse("its block table cannot be read");
    }
    blockTable.resize(static_cast<size_t>(entries));
    for (size_t i = 0; i < blockTable.size(); ++i) {
        blockTable[i] = ReadLe32(table.data() + 4 * i);
    }
    // Example: 3 entries of 65536 bytes give a logical size of 196608, whatever the last block
    // really holds.
    size = entries * int64_t{blockSize};
    // CheckBlocks only fills damage; Open still succeeds.
    CheckBlocks();
    // CheckBlocks seeks and reads anywhere, so the handle's position is no longer known.
    nativePosition = -1;
    return 1;
}

void CompressedFile::CheckBlocks() {
    const int64_t stored = fileSize - dataStart;
    // back() always has an element: Open refuses a table with zero entries.
    const int64_t lastEnd = blockTable.back() & Container::kOffsetMask;
    if (lastEnd > stored) {
        damage = "it is " + std::to_string(lastEnd - stored) + " bytes shorter than its blocks";
        return;
    }
    if (lastEnd < stored) {
        damage = "it has " + std::to_string(stored - lastEnd) + " bytes after its last block";
        return;
    }
    // start carries the previous block's end, so a table that goes backwards shows up as end <
    // start.
    int64_t start = 0;
    for (size_t i = 0; i < blockTable.size() && damage.empty(); ++i) {
        const int64_t end = blockTable[i] & Container::kOffsetMask;
        const bool packed = (blockTable[i] & Container::kCompressedBit) != 0;
        const bool last = i + 1 == blockTable.size();
        uint8_t first = 0;
        if (end < start || end > stored) {
            damage = "its block table points outside the file";
        } else if (!packed && (end - start > blockSize || (!last && end - start != blockSize))) {
            damage = "its block table gives a block the wrong size";
        } else if (packed && end == start) {
            damage = "its block table gives a compressed block no bytes";
        } else if (packed && (!PosixFile::Seek(static_cast<long>(dataStart + start), SeekSet) ||
                              PosixFile::Read(&first, 1) != 1 || first != 0)) {
            // Every LZMA stream starts with a zero byte (the range coder's first output).
            damage = "block " + std::to_string(i) + " does not start a compressed stream";
        }
        start = end;
    }
}

int CompressedFile::Close() {
    FreeState();
    return PosixFile::Close();
}

int CompressedFile::Seek(long offset, int origin) {
    int64_t target = position;
    switch (origin) {
    case SeekSet:
        target = offset;
        break;
    case SeekCurrent:
        // Compares offset with the distance to either end instead of adding, which cannot
        // overflow. Example: size 100, position 40, offset 70 ≥ 60 gives 100.
        target = offset >= size - position ? size : (offset <= -position ? 0 : position + offset);
        break;
    case SeekEnd:
        target = size;
        break;
    default:
        break;
    }
    position = std::clamp<int64_t>(target, 0, size);
    return 1;
}

// A short read marks the handle unknown and ends the stream by zeroing storedLeft. It returns
// false once nothing is left to read.
bool CompressedFile::FillInput() {
    if (storedLeft <= 0) {
        return false;
    }
    size_t want = static_cast<size_t>(std::min<int64_t>(storedLeft, kInputBufferSize));
    size_t got = PosixFile::Read(input.data(), want);
    nativePosition = got == want ? nativePosition + static_cast<int64_t>(got) : -1;
    storedLeft = got == want ? storedLeft - static_cast<int64_t>(got) : 0;
    inputPosition = 0;
    inputLength = got;
    return got > 0;
}

// Used only for the block table. currentBlock is still -1 there, so DecodeTo's full-block check
// does not apply.
size_t CompressedFile::DecodeStream(uint8_t* output, size_t outputSize, int64_t storedSize) {
    decoder.dic = output;
    decoder.dicBufSize = outputSize;
    LzmaDec_Init(&decoder);
    inputPosition = inputLength = 0;
    storedLeft = storedSize;
    produced = 0;
    blockEnded = false;
    DecodeTo(outputSize);
    return produced;
}

void CompressedFile::DecodeTo(size_t target) {
    // Asking for more bytes after the stream has already ended means the block is short.
    if (produced < target && blockEnded) {
        readDamage = true;
    }
    while (produced < target && !blockEnded) {
        // With the input used up the decoder may still hold the bits of the last symbols, so
        // it is asked once more before the block counts as ended.
        if (inputPosition == inputLength) {
            FillInput();
        }
        SizeT available = inputLength - inputPosition;
        ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
        // Passing target as the dictionary limit stops decoding at the requested offset; a later
        // call resumes from there.
        SRes result = LzmaDec_DecodeToDic(&decoder, target, input.data() + inputPosition, &available,
                                          LZMA_FINISH_ANY, &status);
        inputPosition += available;
        // Neither output nor consumed input means the decoder is stuck, usually because its input
        // is used up. Ending the block here keeps the loop from spinning.
        bool progressed = decoder.dicPos != produced || available != 0;
        produced = decoder.dicPos;
        if (result != SZ_OK || status == LZMA_STATUS_FINISHED_WITH_MARK || !progressed) {
            blockEnded = true;
            readDamage = readDamage || produced < target;
        }
    }
    // A full block whose stream still had more than its last bytes to give was decoded from
    // damaged bytes.
    if (produced == decoder.dicBufSize && produced >= target && currentBlock >= 0 &&
        storedLeft + static_cast<int64_t>(inputLength - inputPosition) > kStreamSlack && !blockEnded) {
        blockEnded = true; // said once per block
        readDamage = true;
    }
}

bool CompressedFile::StartBlock(int64_t block) {
    auto index = static_cast<size_t>(block);
    int64_t end = blockTable[index] & Container::kOffsetMask;
    // A block starts where the previous entry ends; block 0 starts at dataStart.
    int64_t start = index == 0 ? 0 : blockTable[index - 1] & Container::kOffsetMask;
    // Stored bytes beyond the file or a block ending before it starts are damage: whatever lies
    // inside the file is used and the rest reads short.
    end = std::min(end, fileSize - dataStart);
    int64_t stored = std::max<int64_t>(0, end - start);

    currentBlock = block;
    compressed = (blockTable[index] & Container::kCompressedBit) != 0;
    produced = 0;
    blockEnded = false;
    if (!compressed) {
        rawStart = dataStart + start;
        rawLength = stored;
        return true;
    }
    // The buffer is sized once and reused by every compressed block.
    if (blockBuffer.size() != blockSize) {
        blockBuffer.resize(blockSize);
    }
    // The seek is skipped when the handle already stands at the block, as after reading the
    // previous block to its end.
    if (nativePosition != dataStart + start) {
        if (!PosixFile::Seek(static_cast<long>(dataStart + start), SeekSet)) {
            nativePosition = -1;
            blockEnded = true;
            return false;
        }
        nativePosition = dataStart + start;
    }
    decoder.dic = blockBuffer.data();
    decoder.dicBufSize = blockBuffer.size();
    LzmaDec_Init(&decoder);
    inputPosition = inputLength = 0;
    storedLeft = stored;
    return true;
}

size_t CompressedFile::Read(void* buffer, size_t length) {
    if (blockTable.empty()) {
        return 0;
    }
    auto* output = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    while (length > 0 && position < size) {
        // Example: blockSize 65536 and position 70000 give block 1, offset 4464, and at most 61072
        // bytes from this block.
        int64_t block = position / blockSize;
        auto offset = static_cast<size_t>(position % blockSize);
        if (block != currentBlock) {
            StartBlock(block);
        }
        size_t piece = std::min<size_t>(blockSize - offset, length);
        size_t copied = 0;
        if (compressed) {
            // DecodeTo returns at once when the bytes are already produced, so going back within
            // the current block costs no decoding.
            DecodeTo(offset + piece);
            if (produced > offset) {
                copied = std::min(piece, produced - offset);
                memcpy(output, blockBuffer.data() + offset, copied);
            }
        } else if (static_cast<int64_t>(offset) < rawLength) {
            int64_t from = rawStart + static_cast<int64_t>(offset);
            size_t want =
                static_cast<size_t>(std::min<int64_t>(piece, rawLength - static_cast<int64_t>(offset)));
            // The handle is reused without a seek when a previous raw read left it at `from`.
            if (nativePosition == from || PosixFile::Seek(static_cast<long>(from), SeekSet)) {
                copied = PosixFile::Read(output, want);
                nativePosition = copied == want ? from + static_cast<int64_t>(copied) : -1;
            } else {
                nativePosition = -1;
            }
        }
        // Nothing copied means a damaged or short block; the loop stops and the bytes read so far
        // are returned.
        if (copied == 0) {
            break;
        }
        position += static_cast<int64_t>(copied);
        total += copied;
        output += copied;
        length -= copied;
    }
    return total;
}

} // namespace Kiln
