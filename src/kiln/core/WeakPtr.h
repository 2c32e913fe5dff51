#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/core/WeakRefCounter.h"

namespace Kiln {

// A non-owning reference that reads null once its object has been destroyed.
template <class T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* object) {
        if (object) {
            record = object->GetWeakReference();
        }
    }
    WeakPtr(const SmartPtr<T>& object) : WeakPtr(object.Get()) {}

    WeakPtr& operator=(T* object) {
        record = object ? object->GetWeakReference() : nullptr;
        return *this;
    }
    WeakPtr& operator=(const SmartPtr<T>& object) { return *this = object.Get(); }

    // The object, or null when this pointer is empty or the object is gone. A caller that keeps
    // the object wraps it in a SmartPtr.
    T* Get() const {
        if (!record || !record->target) {
            return nullptr;
        }
        return static_cast<T*>(record->target);
    }
    void Reset() { record.Reset(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    SmartPtr<WeakRefCounter::WeakReference> record;
};

} // namespace Kiln
