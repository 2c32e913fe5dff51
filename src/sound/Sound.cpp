/*
 * Sound hands its path to a SoundChannel for each kind of play and asks the audio loader for the
 * file's length. ReplaceLineBreaks flattens the text that dialogs read.
 */
#include "sound/Sound.h"

#include "kiln/audio/LoadAudio.h"
#include "sound/SoundChannel.h"

namespace Echowood::Sound {

Kiln::WideString ReplaceLineBreaks(const Kiln::WideString& text) {
    Kiln::WideString result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r') {
            result.push_back(u' ');
            // "a\r\nb" gives "a b", and "a\rb" gives "a b" too, because the b is copied through; a
            // text ending in "\r" ends in a space.
            if (i + 1 < text.size()) {
                ++i;
                if (text[i] != u'\n') {
                    result.push_back(text[i]);
                }
            }
        } else if (c == u'\n') {
            result.push_back(u' ');
        } else {
            result.push_back(c);
        }
    }
    return result;
}

void Sound::Play(SoundChannel& channel, int& outDurationMs, int startOffsetMs) const {
    channel.Play(path, outDurationMs, startOffsetMs);
}

void Sound::PlayLooped(SoundChannel& channel) const {
    channel.PlayLooped(path);
}

void Sound::CrossFadeLooped(SoundChannel& channel, float seconds) const {
    channel.CrossFadeLooped(path, seconds);
}

int Sound::GetDuration() const {
    int32_t durationMs = 0;
    // Only the length is kept from this load.
    if (!Kiln::LoadAudio(path, &durationMs, false)) {
        return 0;
    }
    return durationMs;
}

} // namespace Echowood::Sound
