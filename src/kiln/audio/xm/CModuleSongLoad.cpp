#include "kiln/audio/xm/CModuleSong.h"
#include "kiln/vfs/Vfs.h"

#include <vector>

namespace Kiln::ModulePlayer {

// Kept apart from the parser, which works on bytes in memory and never touches a file.
bool CModuleSong::Load(const NarrowString& path) {
    SmartPtr<File> file = Vfs::Open(path);
    if (!file || !file->IsOpen()) {
        return false;
    }
    // The size is only a hint: a short read simply leaves a shorter module.
    std::vector<uint8_t> bytes;
    const long size = file->Size();
    if (size > 0) {
        bytes.resize(size_t(size));
        bytes.resize(file->Read(bytes.data(), bytes.size()));
    }
    if (!IsModuleHeader(bytes.data(), bytes.size())) {
        return false;
    }
    LoadFromMemory(bytes.data(), bytes.size());
    return true;
}

} // namespace Kiln::ModulePlayer
