#pragma once

#include "kiln/audio/AudioSource.h"
#include "kiln/core/SmartPtr.h"

#include <cstdint>
#include <memory>

namespace soundtouch {
class SoundTouch;
}

namespace Kiln {

// Plays another source faster or slower without changing its pitch (time stretching by
// overlap-add, tuned for speech). At rate 1.0 it is bypassed: every Read is the original
// source's, byte for byte, in the original's format.
//
// Otherwise the output is signed 16-bit samples with the original's channels and frequency,
// lasting the original's length divided by the rate (to the frame). Lengths and positions
// (GetLength, Seek, Tell) count bytes of this output.
//
// Threads: made on the game thread, which sizes every buffer there; after that only the mixing
// thread reads it. Read feeds the stretcher and drains it in whole pieces of fixed size and
// never allocates, locks or logs.
class AudioTempo : public AudioSource {
public:
    // The slowest and fastest rates taken; others are held within them.
    static constexpr float kMinRate = 0.25f;
    static constexpr float kMaxRate = 4.0f;

    // `original` must be a source of known format (see AudioChannel::CanPlay).
    AudioTempo(SmartPtr<AudioSource> original, float rate);
    ~AudioTempo() override;
    AudioTempo(const AudioTempo&) = delete;
    AudioTempo& operator=(const AudioTempo&) = delete;

    int32_t Read(void* buffer, int32_t bytes) override;
    void Rewind() override;
    // 0 when the original cannot tell its length.
    int32_t GetLength() override;
    void Seek(int32_t bytes) override;
    int32_t Tell() override;

    float GetRate() const { return rate; }
    bool IsBypassed() const { return !stretcher; }

private:
    // Whole output frames into `out`; returns how many were written.
    int32_t ReadFrames(uint8_t* out, int32_t frames);
    // The output frames the original fed since the last restart stretches to.
    int64_t OwedFrames() const;
    // Feeds the next piece of the original (or, once it has ended, silence to push the last
    // samples out); false when there is nothing more to feed.
    bool Feed();
    // Forgets everything fed so far; the next frame out is output frame `frame`.
    void Restart(int64_t frame);

    SmartPtr<AudioSource> source;
    float rate;
    std::unique_ptr<soundtouch::SoundTouch> stretcher; // null when bypassed
    int32_t sourceFrameBytes = 0;
    int32_t frameBytes = 0;                 // of the output
    std::unique_ptr<uint8_t[]> sourcePiece; // one piece of the original as read
    int32_t sourcePieceBytes = 0;           // bytes of a partial frame kept at its start
    std::unique_ptr<float[]> floats;        // one piece on its way into or out of the stretcher
    int64_t startFrame = 0;                 // output frame at the last Seek or Rewind
    int64_t fedFrames = 0;                  // original frames fed since then
    int64_t outputFrames = 0;               // output frames handed out since then
    int32_t silentPieces = 0;               // silence fed after the original ended
    bool sourceEnded = false;
    uint8_t carry[8] = {};  // the rest of a frame of which a Read took only the first bytes
    int32_t carryBytes = 0; // bytes of `carry` still to hand out, at its end
};

} // namespace Kiln
