/*
 * Loads a dialog's text on demand. GetText derives the .txt path from the sound's file and reads
 * it through the VFS under a byte cap. It then strips a leading UTF-8 byte order mark, converts
 * the rest to wide text and flattens line breaks with ReplaceLineBreaks.
 */
#include "sound/Dialog.h"

#include "Log.h"
#include "kiln/vfs/Vfs.h"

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

const Kiln::WideString& Dialog::GetText() {
    if (textLoaded) {
        return text;
    }
    // This is set before anything is read, so a missing or refused file is not opened again on
    // later calls.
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
        // With 1,048,000 bytes kept and a 1,024-byte piece, the total of 1,049,024 passes
        // 1,048,576, so the whole text is refused and stays empty.
        if (bytes.size() + got > kMaxTextBytes) {
            refuse();
            return text;
        }
        bytes.append(piece, got);
    }
    std::string_view content(bytes);
    // Only a mark at the very start is removed.
    if (content.starts_with(kByteOrderMark)) {
        content.remove_prefix(kByteOrderMark.size());
    }
    text = ReplaceLineBreaks(Kiln::Utf8ToWide(Kiln::NarrowString(content)));
    return text;
}

} // namespace Echowood::Sound
