#pragma once

#include "kiln/vfs/PosixFile.h"

#include <cstdint>
#include <lzma/LzmaDec.h>
#include <vector>

namespace Kiln {

// Layout of the block container (all integers 32-bit little-endian):
//   0  dataStart       file offset of the first stored block
//   4  blockSize       logical bytes per block
//   8  blockTableSize  byte size of the block table; > 0 stored as one LZMA stream, < 0 raw
//   12 properties      the 5 standard LZMA property bytes shared by every stream of the file
//   17 block table     one word per block: bit 31 set = LZMA, bits 0-30 = end of the block's
//                      stored bytes, counted from dataStart
// Each LZMA stream has no end marker and starts from a fresh decoder, so any position is reached
// by decoding at most one block. The logical size is (number of blocks) × blockSize.
namespace Container {
constexpr size_t kHeaderSize = 17;
constexpr uint32_t kCompressedBit = 0x80000000u;
constexpr uint32_t kOffsetMask = 0x7fffffffu;
// Larger blocks are refused: each needs a buffer of its size to be decoded into.
constexpr uint32_t kMaxBlockSize = 16u << 20;
} // namespace Container

// A native file in the block container, read as the logical stream it holds. Read only.
//
// A compressed block is decoded into a buffer of one block, which also serves as the LZMA
// dictionary (a stream never reaches back before its block's start), so the dictionary size of
// the header costs no memory, and bytes already decoded are read again without decoding.
//
// A damaged file fails Open when its header or block table is unusable; a damaged block gives a
// short read. Open also checks the table against the file and the start of every block, and
// Damage() then says what is wrong with a file that opened all the same. A block whose LZMA
// stream fails, ends early, or fills the block well before its stored bytes run out is damaged
// too: TakeReadDamage() tells that a read met one. Not thread-safe: PakMount serialises access.
class CompressedFile : public PosixFile {
public:
    CompressedFile();
    ~CompressedFile() override;

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void*, size_t) override { return 0; }
    // Clamps the new position to 0 … Size; returns 1.
    int Seek(long offset, int origin) override;
    long Tell() override { return static_cast<long>(position); }
    long Size() override { return static_cast<long>(size); }

    int Open(const NarrowString& path) override;
    int Close() override;

    uint32_t BlockSize() const { return blockSize; }
    size_t BlockCount() const { return blockTable.size(); }

    // Empty while the container looks intact; else what is wrong, in words ("the file ends 20
    // bytes before its last block"). After a failed Open: why it failed.
    const NarrowString& Damage() const { return damage; }
    // Whether a read since the last call met a damaged block; clears the flag.
    bool TakeReadDamage() {
        const bool met = readDamage;
        readDamage = false;
        return met;
    }

    // Bytes an intact LZMA stream may leave unread when its block is full: the range coder's
    // last bytes, which the decoder need not look at.
    static constexpr int64_t kStreamSlack = 8;

private:
    void FreeState();
    bool StartBlock(int64_t block);
    // Decodes the current compressed block until `target` bytes of it are in the block buffer
    // or its stored bytes run out.
    void DecodeTo(size_t target);
    // Decodes one LZMA stream of `storedSize` bytes at the file's current position into
    // `output`; returns the number of bytes produced.
    size_t DecodeStream(uint8_t* output, size_t outputSize, int64_t storedSize);
    bool FillInput();
    // Open's checks of the block table against the file and of each block's first byte; the
    // first problem found goes to `damage`.
    void CheckBlocks();
    // Closes the file, keeping `reason` as the damage.
    int Refuse(const char* reason);

    CLzmaDec decoder;
    uint8_t properties[LZMA_PROPS_SIZE] = {};
    bool hasProbabilities = false;

    std::vector<uint8_t> input; // decoder input, refilled from the file
    size_t inputPosition = 0;
    size_t inputLength = 0;
    int64_t storedLeft = 0; // stored bytes of the current stream not yet in `input`

    int64_t fileSize = 0;
    int64_t dataStart = 0;
    uint32_t blockSize = 0;
    std::vector<uint32_t> blockTable;
    int64_t size = 0;     // logical
    int64_t position = 0; // logical

    int64_t currentBlock = -1;
    bool compressed = true;      // whether the current block is stored as LZMA
    size_t produced = 0;         // bytes of the current block decoded into blockBuffer
    bool blockEnded = false;     // the current block's stream ended or failed before the block did
    int64_t rawStart = 0;        // file offset of the current raw block's stored bytes
    int64_t rawLength = 0;       // its stored length
    int64_t nativePosition = -1; // where the file handle stands, -1 when unknown
    std::vector<uint8_t> blockBuffer;
    NarrowString damage;
    bool readDamage = false;
};

} // namespace Kiln
