#pragma once

#include "kiln/core/Any.h"
#include "kiln/core/String.h"

namespace Kiln {

// One typed value of the registry: a bool, an int or a string, or nothing before the first set.
// The type code follows the last set that was accepted.
class RegistryKey {
public:
    enum Type : int { kNone = -1, kBool = 0, kInt = 1, kString = 2 };

    RegistryKey() = default;
    virtual ~RegistryKey() = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Store the value and take its type; false (and nothing changed) when the key is read-only.
    virtual bool SetString(const NarrowString& text);
    virtual bool SetInt(int number);
    virtual bool SetBool(bool flag);
    // A copy of the value: bool, int or NarrowString, empty when none was ever set.
    virtual Any GetValue() const { return value; }

    Type GetType() const { return type; }

protected:
    explicit RegistryKey(Type fixedType) : type(fixedType) {}

    Any value;
    Type type = kNone;
};

// A read-only key: every set is refused.
class RegistryKeyProtected : public RegistryKey {
public:
    bool SetString(const NarrowString& text) override;
    bool SetInt(int number) override;
    bool SetBool(bool flag) override;

protected:
    explicit RegistryKeyProtected(Type fixedType) : RegistryKey(fixedType) {}
};

// A read-only int; holds `number` unless a derived key computes its value.
class RegistryKeyProtectedInt : public RegistryKeyProtected {
public:
    explicit RegistryKeyProtectedInt(int number = 0) : RegistryKeyProtected(kInt) { value = number; }
};

// A read-only string; holds `text` unless a derived key computes its value.
class RegistryKeyProtectedString : public RegistryKeyProtected {
public:
    explicit RegistryKeyProtectedString(const NarrowString& text = NarrowString())
        : RegistryKeyProtected(kString) {
        value = text;
    }
};

} // namespace Kiln
