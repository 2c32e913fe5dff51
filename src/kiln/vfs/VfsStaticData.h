#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/vfs/VfsMount.h"

namespace Kiln {

// The process's mount list. The mount added last is its head and is searched first.
class VfsStaticData : public RefCounter {
public:
    SmartPtr<VfsMount> head;
};

namespace Vfs {
// The current list (null before Init and after Shutdown), for the application globals to hold.
SmartPtr<VfsStaticData> StaticData();
} // namespace Vfs

} // namespace Kiln
