#pragma once

namespace Echowood::UI {

// A stroke the gesture translator recognises; Recognized is called when a finished stroke
// matches it.
class GestureBase {
public:
    virtual ~GestureBase() = default;
    virtual void Recognized() = 0;
};

// A gesture that reports itself to its owner's handler.
template <class Owner>
class Gesture : public GestureBase {
public:
    using Handler = void (Owner::*)(const GestureBase& gesture);

    Gesture(Owner& target, Handler callback) : owner(target), handler(callback) {}
    void Recognized() override { (owner.*handler)(*this); }

private:
    Owner& owner;
    Handler handler;
};

} // namespace Echowood::UI
