#pragma once

#include "kiln/core/String.h"
#include "kiln/registry/RegistryKey.h"

#include <map>
#include <memory>

namespace Kiln {

// A node of the registry tree: child nodes and keys, each ordered by byte-wise comparison of
// their names. Nodes and keys never move once made, so pointers to them stay valid for the
// registry's life (nothing is ever removed).
struct RegistryNode {
    std::map<NarrowString, std::unique_ptr<RegistryNode>> children;
    std::map<NarrowString, std::unique_ptr<RegistryKey>> keys;
};

} // namespace Kiln
