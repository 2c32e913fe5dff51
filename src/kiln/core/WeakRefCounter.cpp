/*
 * Keeps an object and its weak record pointing at each other; whichever is destroyed first clears
 * the other's pointer to it.
 */
#include "kiln/core/WeakRefCounter.h"

namespace Kiln {

WeakRefCounter::WeakReference::~WeakReference() {
    if (target) {
        target->weakReference = nullptr;
    }
}

WeakRefCounter::~WeakRefCounter() {
    if (weakReference) {
        weakReference->target = nullptr;
    }
}

WeakRefCounter::WeakReference* WeakRefCounter::GetWeakReference() {
    if (!weakReference) {
        weakReference = new WeakReference(this);
    }
    return weakReference;
}

} // namespace Kiln
