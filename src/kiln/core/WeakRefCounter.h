#pragma once

#include "kiln/core/RefCounter.h"

namespace Kiln {

// Second base, beside RefCounter, of objects that can be referenced weakly. The object owns no
// count on its record: the record lives while some WeakPtr holds it, and its target turns null
// when the object goes first.
class WeakRefCounter {
public:
    class WeakReference : public RefCounter {
    public:
        explicit WeakReference(WeakRefCounter* referenced) : target(referenced) {}
        ~WeakReference() override;

        WeakRefCounter* target; // null once the referenced object has been destroyed
    };

    WeakRefCounter() = default;
    WeakRefCounter(const WeakRefCounter&) {}
    WeakRefCounter& operator=(const WeakRefCounter&) { return *this; }
    virtual ~WeakRefCounter();

    // The existing record, or a new one (count 0) that points at this object.
    WeakReference* GetWeakReference();

private:
    WeakReference* weakReference = nullptr; // not owned
};

} // namespace Kiln
