#pragma once

#include <memory>
#include <type_traits>

namespace Kiln {

// A small type-erased value. The code that stored a value reads it back as the same type;
// reading it as another type gives null.
class Any {
public:
    class Placeholder {
    public:
        virtual ~Placeholder() = default;
        virtual Placeholder* Clone() const = 0;
    };

    template <class T>
    class Holder : public Placeholder {
    public:
        explicit Holder(const T& initial) : value(initial) {}
        Placeholder* Clone() const override { return new Holder(value); }
        T value;
    };

    Any() = default;
    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, Any>) Any(const T& value) : holder(new Holder<T>(value)) {}
    Any(const Any& other) : holder(other.holder ? other.holder->Clone() : nullptr) {}
    Any(Any&&) noexcept = default;
    ~Any() = default;

    Any& operator=(const Any& other) {
        if (this != &other) {
            holder.reset(other.holder ? other.holder->Clone() : nullptr);
        }
        return *this;
    }
    Any& operator=(Any&&) noexcept = default;
    // The new holder is in place before the old one is deleted.
    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, Any>) Any& operator=(const T& value) {
        holder.reset(new Holder<T>(value));
        return *this;
    }

    bool Empty() const { return !holder; }
    template <class T>
    T* Get() {
        auto* typed = dynamic_cast<Holder<T>*>(holder.get());
        return typed ? &typed->value : nullptr;
    }
    template <class T>
    const T* Get() const {
        auto* typed = dynamic_cast<const Holder<T>*>(holder.get());
        return typed ? &typed->value : nullptr;
    }

private:
    std::unique_ptr<Placeholder> holder;
};

} // namespace Kiln
