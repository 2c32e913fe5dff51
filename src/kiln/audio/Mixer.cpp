/*
 * Mixes the channels' sources into one pass buffer of fixed size, runs the effects over it and
 * hands the result to the output device, which pulls through Read on its own thread. The game
 * thread adds and removes channels under channelLock and effects under effectLock, the same locks
 * MixPass holds while it walks them. Suspend detaches and drops the device; resuming opens a new
 * one with the mixer's format and pass size.
 */
#include "kiln/audio/Mixer.h"

#include "kiln/audio/SdlAudioDevice.h"

#include <algorithm>
#include <cstring>

namespace Kiln {

namespace {

bool Usable(const AudioFormat& format) {
    return (format.sampleFormat == SampleS16 || format.sampleFormat == SampleS8) &&
           (format.channels == 1 || format.channels == 2) && format.frequency > 0;
}

} // namespace

// The pass is rounded down to a multiple of 16 bytes and is at least 16: 1000 gives 992, 10 gives
// 16. readPos starts at the end so that the first Read mixes a fresh pass.
Mixer::Mixer(const AudioFormat& askedFormat, int32_t passBytes, int32_t channelLimit,
             DeviceFactory deviceFactory)
    : bufferSize(std::max(passBytes / 16 * 16, 16)), openDevice(deviceFactory), maxChannels(channelLimit),
      readPos(bufferSize) {
    format = askedFormat;
    if (openDevice) {
        device = openDevice(format, bufferSize);
    }
    // A device that could not open reports nothing usable; the mixer keeps the asked format so
    // that sounds are accepted and advance the same way whether or not anyone hears them.
    if (device && Usable(device->GetFormat())) {
        format = device->GetFormat();
    }
    // Room for the channel limit up front; a negative limit reserves none.
    channels.reserve(static_cast<size_t>(std::max(maxChannels, 0)));
    scratch =
        std::make_unique<int16_t[]>(static_cast<size_t>(AudioChannel::ScratchBytes(format, bufferSize) / 2));
    mix = std::make_unique<int16_t[]>(static_cast<size_t>(bufferSize / 2));
    if (device) {
        // Attached last: from here the device may call Read on its own thread, which needs scratch
        // and mix in place.
        device->SetStream(this);
    }
}

SmartPtr<Mixer> Mixer::CreateForGame(int32_t channelLimit) {
    return MakeShared<Mixer>(kGameFormat, kGameBufferSize, channelLimit, OpenSdlAudioDevice);
}

Mixer::~Mixer() {
    // The output thread must be gone before the buffers and channels it uses.
    Suspend(true);
    std::lock_guard lock(channelLock);
    channels.clear();
}

int32_t Mixer::Read(void* buffer, int32_t bytes) {
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t delivered = 0;
    // Serves the request across passes: with 4096-byte passes, a 6000-byte request copies 4096
    // bytes of one pass, mixes the next and copies 1904, leaving readPos at 1904 for the next
    // call.
    while (delivered < bytes) {
        if (readPos >= bufferSize) {
            MixPass();
            readPos = 0;
        }
        const int32_t copied = std::min(bufferSize - readPos, bytes - delivered);
        std::memcpy(out + delivered, reinterpret_cast<const uint8_t*>(mix.get()) + readPos,
                    static_cast<size_t>(copied));
        readPos += copied;
        delivered += copied;
    }
    // The whole request is reported even when no channel plays, since the mix is then zeros.
    return bytes > 0 ? bytes : 0;
}

void Mixer::MixPass() {
    std::memset(mix.get(), 0, static_cast<size_t>(bufferSize));
    {
        std::lock_guard lock(channelLock);
        for (size_t i = 0; i < channels.size();) {
            // A channel whose Mix fills less than the whole pass is dropped; i moves on only when
            // nothing was erased.
            if (channels[i]->Mix(reinterpret_cast<uint8_t*>(mix.get()),
                                 reinterpret_cast<uint8_t*>(scratch.get()), bufferSize) < bufferSize) {
                // The only strong reference: the channel and its source go here, under the lock,
                // so that the game's Acquire never sees a half-destroyed channel.
                channels.erase(channels.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    std::lock_guard lock(effectLock);
    for (size_t i = 0; i < effects.size();) {
        // Effects run in the order they were added, each over the whole mixed pass, and leave once
        // they report being finished.
        effects[i]->Process(reinterpret_cast<uint8_t*>(mix.get()), bufferSize, bufferSize);
        if (effects[i]->IsFinished()) {
            effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

WeakPtr<AudioChannel> Mixer::Add(SmartPtr<AudioSource> source, bool force) {
    if (!source || !AudioChannel::CanPlay(format, source->GetFormat())) {
        return {};
    }
    std::lock_guard lock(channelLock);
    if (!force && static_cast<int32_t>(channels.size()) >= maxChannels) {
        return {};
    }
    channels.push_back(MakeShared<AudioChannel>(format, std::move(source)));
    return WeakPtr<AudioChannel>(channels.back());
}

WeakPtr<AudioChannel> Mixer::Play(SmartPtr<AudioSource> source) {
    WeakPtr<AudioChannel> channel = Add(std::move(source), false);
    // Still paused, so the mixing thread cannot have dropped it yet: only the game removes a
    // paused channel.
    if (SmartPtr<AudioChannel> added = Acquire(channel)) {
        added->SetPaused(false);
    }
    return channel;
}

SmartPtr<AudioChannel> Mixer::Acquire(const WeakPtr<AudioChannel>& channel) {
    std::lock_guard lock(channelLock);
    // The strong reference is taken under the lock under which the mixing thread drops channels,
    // so the channel cannot be destroyed between Get and the new reference.
    return SmartPtr<AudioChannel>(channel.Get());
}

bool Mixer::Remove(const WeakPtr<AudioChannel>& channel) {
    // Declared before the lock so that it is destroyed after the lock is released: when it holds
    // the last reference, the channel and its source are torn down outside channelLock.
    SmartPtr<AudioChannel> removed;
    std::lock_guard lock(channelLock);
    AudioChannel* target = channel.Get();
    auto found = std::find(channels.begin(), channels.end(), target);
    if (!target || found == channels.end()) {
        return false;
    }
    removed = std::move(*found);
    channels.erase(found);
    return true;
}

bool Mixer::Remove(const AudioChannel* channel) {
    SmartPtr<AudioChannel> removed;
    std::lock_guard lock(channelLock);
    auto found = std::find(channels.begin(), channels.end(), channel);
    if (!channel || found == channels.end()) {
        return false;
    }
    removed = std::move(*found);
    channels.erase(found);
    return true;
}

void Mixer::RemoveAll() {
    std::lock_guard lock(channelLock);
    channels.clear();
}

int32_t Mixer::GetChannelCount() {
    std::lock_guard lock(channelLock);
    return static_cast<int32_t>(channels.size());
}

void Mixer::AddEffect(SmartPtr<AudioEffect> effect) {
    if (!effect) {
        return;
    }
    std::lock_guard lock(effectLock);
    effects.push_back(std::move(effect));
}

bool Mixer::RemoveEffect(const AudioEffect* effect) {
    // As in Remove, a removed effect's last reference goes only after effectLock is released.
    SmartPtr<AudioEffect> removed;
    std::lock_guard lock(effectLock);
    auto found = std::find(effects.begin(), effects.end(), effect);
    if (found == effects.end()) {
        return false;
    }
    removed = std::move(*found);
    effects.erase(found);
    return true;
}

void Mixer::Suspend(bool suspend) {
    if (suspend) {
        if (device) {
            device->SetStream(nullptr);
            device.Reset();
        }
        return;
    }
    // Resuming opens a device only when there is none and a factory was given; if it fails to
    // open, the mixer stays without a device until the next resume.
    if (!device && openDevice) {
        device = openDevice(format, bufferSize);
        if (device) {
            device->SetStream(this);
        }
    }
}

} // namespace Kiln
