#include "sound/Sound.h"

#include "Log.h"
#include "kiln/audio/LoadAudio.h"
#include "kiln/vfs/Vfs.h"
#include "sound/SoundChannel.h"

#include <string>
#include <string_view>

namespace Echowood::Sound {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// "ch1/intro.ogg" gives "ch1/intro.txt"; a name without any "." gives ".txt" alone.
Kiln::NarrowString TextPath(const Kiln::NarrowString& soundPath) {
    size_t dot = soundPath.rfind('.');
    Kiln::NarrowString stem =
        dot == Kiln::NarrowString::npos ? Kiln::NarrowString() : soundPath.substr(0, dot);
    return stem + ".txt";
}

} // namespace

Kiln::WideString ReplaceLineBreaks(const Kiln::WideString& text) {
    Kiln::WideString result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r') {
            result.push_back(u' ');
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
    if (!Kiln::LoadAudio(path, &durationMs, false)) {
        return 0;
    }
    return durationMs;
}

const Kiln::WideString& Dialog::GetText() {
    if (textLoaded) {
        return text;
    }
    textLoaded = true;
    const Kiln::NarrowString textPath = TextPath(textFolder + file);
    Kiln::SmartPtr<Kiln::File> textFile = Kiln::Vfs::Open(textPath);
    if (!textFile) {
        return text;
    }
    auto refuse = [&textPath] {
        Log(LogLevel::Error, "SOUND ERROR Dialog text larger than " + std::to_string(kMaxTextBytes) +
                                 " bytes refused: " + textPath);
    };
    // The size may be only a hint (a compressed entry), so the reading stops at the limit too.
    if (textFile->Size() > static_cast<long>(kMaxTextBytes)) {
        refuse();
        return text;
    }
    Kiln::NarrowString bytes;
    char piece[1024];
    for (;;) {
        size_t got = textFile->Read(piece, sizeof piece);
        if (got == 0) {
            break;
        }
        if (bytes.size() + got > kMaxTextBytes) {
            refuse();
            return text;
        }
        bytes.append(piece, got);
    }
    std::string_view content(bytes);
    if (content.starts_with(kByteOrderMark)) {
        content.remove_prefix(kByteOrderMark.size());
    }
    text = ReplaceLineBreaks(Kiln::Utf8ToWide(Kiln::NarrowString(content)));
    return text;
}

} // namespace Echowood::Sound
