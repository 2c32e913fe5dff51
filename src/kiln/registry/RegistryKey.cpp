/*
 * Plain keys accept any set, replacing value and type together, so a key can change type;
 * protected keys refuse every set and keep their value.
 */
#include "kiln/registry/RegistryKey.h"

namespace Kiln {

bool RegistryKey::SetString(const NarrowString& text) {
    value = text;
    type = kString;
    return true;
}

bool RegistryKey::SetInt(int number) {
    value = number;
    type = kInt;
    return true;
}

bool RegistryKey::SetBool(bool flag) {
    value = flag;
    type = kBool;
    return true;
}

bool RegistryKeyProtected::SetString(const NarrowString&) {
    return false;
}

bool RegistryKeyProtected::SetInt(int) {
    return false;
}

bool RegistryKeyProtected::SetBool(bool) {
    return false;
}

} // namespace Kiln
