// Loads any bytes as an archive and reads its files: the container header, the block table, the
// LZMA blocks, the directory and the name block all come from the input.
#include "kiln/vfs/PakMount.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The archive reader opens native paths, so the input goes into a file that lives in memory.
std::string MemoryFile(const uint8_t* data, size_t size) {
    static int descriptor = memfd_create("archive-fuzz", 0);
    if (descriptor < 0 || ftruncate(descriptor, 0) != 0) {
        return std::string();
    }
    size_t written = 0;
    while (written < size) {
        ssize_t piece = pwrite(descriptor, data + written, size - written, static_cast<off_t>(written));
        if (piece <= 0) {
            return std::string();
        }
        written += static_cast<size_t>(piece);
    }
    return "/proc/self/fd/" + std::to_string(descriptor);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = MemoryFile(data, size);
    if (path.empty()) {
        return 0;
    }
    Kiln::SmartPtr<Kiln::PakMount> mount = Kiln::MakeShared<Kiln::PakMount>("", 0);
    mount->Load(path);

    // A bounded amount of reading per input keeps every run short; the last input bytes choose
    // the read sizes and seeks so that the fuzzer can steer them.
    std::vector<uint8_t> buffer(16384);
    uint8_t steer = size ? data[size - 1] : 0;
    for (int i = 0; i < mount->EntryCount() && i < 16; ++i) {
        Kiln::SmartPtr<Kiln::File> file = mount->Open(mount->EntryName(i));
        if (!file) {
            continue;
        }
        size_t piece = 1 + (steer * 61u + static_cast<unsigned>(i) * 977u) % buffer.size();
        size_t total = 0;
        for (int reads = 0; reads < 8 && total < 65536; ++reads) {
            size_t got = file->Read(buffer.data(), piece);
            if (got > piece) {
                __builtin_trap();
            }
            total += got;
            if (got == 0) {
                break;
            }
        }
        file->Seek(static_cast<long>(steer) * 37, Kiln::SeekSet);
        file->Read(buffer.data(), 100);
        file->Seek(-static_cast<long>(steer), Kiln::SeekCurrent);
        file->Read(buffer.data(), 3000);
        file->Seek(0, Kiln::SeekEnd);
        if (file->Read(buffer.data(), 1) != 0 || file->Tell() != file->Size()) {
            __builtin_trap();
        }
    }
    mount->Find("a");
    // Every file named damaged is one of the archive's, named once.
    const std::vector<Kiln::NarrowString> damaged = mount->TakeDamagedFiles();
    if (damaged.size() > static_cast<size_t>(mount->EntryCount()) || !mount->TakeDamagedFiles().empty()) {
        __builtin_trap();
    }
    return 0;
}
