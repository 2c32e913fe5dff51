#pragma once

#include <cstddef>
#include <utility>

namespace Kiln {

// An owning reference to a RefCounter-derived object; null allowed.
template <class T>
class SmartPtr {
public:
    SmartPtr() = default;
    SmartPtr(std::nullptr_t) {}
    SmartPtr(T* object) : pointer(object) {
        if (pointer) {
            pointer->AddRef();
        }
    }
    SmartPtr(const SmartPtr& other) : SmartPtr(other.pointer) {}
    template <class U>
    SmartPtr(const SmartPtr<U>& other) : SmartPtr(other.Get()) {}
    SmartPtr(SmartPtr&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
    ~SmartPtr() { Reset(); }

    // The new object is counted before the old one is released, so assigning an object to a
    // pointer that already holds it never deletes it.
    SmartPtr& operator=(T* object) {
        if (object) {
            object->AddRef();
        }
        T* old = std::exchange(pointer, object);
        if (old) {
            old->Release();
        }
        return *this;
    }
    SmartPtr& operator=(const SmartPtr& other) { return *this = other.pointer; }
    SmartPtr& operator=(SmartPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(pointer, std::exchange(other.pointer, nullptr));
            if (old) {
                old->Release();
            }
        }
        return *this;
    }

    void Reset() {
        if (T* old = std::exchange(pointer, nullptr)) {
            old->Release();
        }
    }

    T* Get() const { return pointer; }
    T* operator->() const { return pointer; }
    T& operator*() const { return *pointer; }
    explicit operator bool() const { return pointer != nullptr; }
    bool operator==(const SmartPtr& other) const { return pointer == other.pointer; }
    bool operator==(const T* other) const { return pointer == other; }

private:
    T* pointer = nullptr;
};

// Wraps a freshly made object: MakeShared<Mixer>(...) instead of SmartPtr<Mixer>(new Mixer(...)).
template <class T, class... Args>
SmartPtr<T> MakeShared(Args&&... args) {
    return SmartPtr<T>(new T(std::forward<Args>(args)...));
}

} // namespace Kiln
