/*
 * Builds a temporary content folder for interface tests and drives the real interface over it
 * frame by frame. The constructor mounts the folder and writes fades, a splash, dings, music, menu
 * pictures and spoken labels. Tests may rewrite files, then call Start with their screen builder,
 * which is stored so the UIManager's build callback can reach it during Initialize. Step renders
 * one block of sound, and the time it returns drives the interface and then the sound player;
 * RunUntil, Run, Go, Settle and EnterMainMenu are loops of Step at 60 frames a second. HeardLog
 * receives each sound the player starts as one "kind id" string.
 */
#include "UiRig.h"

#include "sound/Sound.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace UiTest {

namespace {

// Appends the four bytes of value, most significant first, the byte order PNG uses for lengths,
// sizes and CRCs; 400 becomes 00 00 01 90.
void PutU32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// The length counts only the data, while the CRC covers the four type bytes and the data together,
// which is why body joins them before the CRC is taken. Empty data gives a length of 0 and a CRC
// over the type alone.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutU32(out, static_cast<uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

} // namespace

void WritePng(const std::filesystem::path& file, int width, int height) {
    std::string header;
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    std::string rows;
    // Each scanline is one filter byte followed by width pixels of four bytes, so 200 × 40 gives
    // 40 × (1 + 800) = 32040 bytes before compression.
    for (int y = 0; y < height; ++y) {
        rows.push_back('\0'); // no filter
        for (int x = 0; x < width; ++x) {
            rows += std::string("\x80\x80\x80\xFF", 4);
        }
    }
    // compressBound gives the largest output zlib's compress can produce, and the buffer is then
    // cut to the size compress reports. A failure throws, so no file is written.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                 reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size())) != Z_OK) {
        throw std::runtime_error("cannot compress a test picture");
    }
    packed.resize(packedSize);
    // Writes the eight-byte PNG signature, then the header chunk, the one data chunk and the empty
    // end chunk.
    std::string png("\x89PNG\r\n\x1A\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    TestContent::WriteText(file, png);
}

// Joins kind and id with a single space, the form that Of and the tests match on.
void HeardLog::OnSoundStarted(Echowood::Sound::SoundKind kind, const Echowood::Sound::Sound& sound) {
    entries.push_back(std::string(Echowood::Sound::SoundKindName(kind)) + " " + sound.id.ToUtf8());
}

std::vector<std::string> HeardLog::Of(const std::string& kind) const {
    std::vector<std::string> result;
    for (const std::string& entry : entries) {
        // The kind is matched together with its trailing space, so "ui" selects "ui
        // ui_sfx/ding_up" but not an entry whose kind only begins with "ui". Only the text after
        // that space is returned.
        if (entry.compare(0, kind.size() + 1, kind + " ") == 0) {
            result.push_back(entry.substr(kind.size() + 1));
        }
    }
    return result;
}

// The interface's build callback runs whatever builder Start has stored, and does nothing while
// none is set.
UiRig::UiRig(const std::vector<std::string>& labels)
    : story({profiles, appState, [] { return 0; }}), appState(ui, playManager),
      ui({appState, player, catalogue, profiles, playManager, story.savedGames},
         [this](Echowood::UI::UIManager& manager) {
             if (builder) {
                 builder(manager);
             }
         }) {
    // The content folder is mounted before anything is written into it. All the files below are
    // written before Start loads anything.
    TestContent::MountContent(content.Path());
    Write("res/res/xml/fade.xml", "<fade><fade_in>0.05</fade_in><fade_out>0.05</fade_out></fade>");
    Write("res/res/xml/ui_splash_screens.xml",
          "<ui_splash_screens><splash><time>60</time></splash></ui_splash_screens>");
    // Each of the six dings gets a catalogue entry and a 30-frame WAV. Their sample levels run
    // from 100 to 105, a different level for each ding.
    std::string sfx = "<ui_sfx_list>";
    int level = 100;
    for (const char* ding : {"ding_select", "ding_up", "ding_down", "ding_enter", "ding_back", "ding_none"}) {
        sfx += std::string("<sound><id>ui_sfx/") + ding + "</id><generic><file>" + ding +
               ".wav</file></generic></sound>";
        TestContent::WriteWav(content.Path() / "data/res/sfx" / (std::string(ding) + ".wav"),
                              TestContent::Frames(30), static_cast<int16_t>(level++));
    }
    Write("res/res/xml/ui_sfx_list.xml", sfx + "</ui_sfx_list>");
    Write("res/res/xml/ui_music_list.xml", "<ui_music_list><sound><id>ui_music/main_theme</id><generic>"
                                           "<file>theme.wav</file></generic></sound></ui_music_list>");
    TestContent::WriteWav(content.Path() / "data/res/music/theme.wav", TestContent::Frames(200), 50);
    Png("res/res/images/menu/row.png", 200, 40);
    Png("res/res/images/menu/row_on.png", 200, 40);
    Png("res/res/images/backgrounds/logo.png", 768, 60);
    Png("res/res/images/backgrounds/title.png", 768, 50);
    Png("res/res/images/backgrounds/hotkeys.png", 768, 70);
    Png("res/res/images/backgrounds/splash_1.png", 768, 1024);
    Png("res/res/images/hotkeys/hotkey_back.png", 40, 30);
    // The splash title is given the spoken name "Tarn"; the labels in labels are named by their
    // own ids.
    Label("Splash_screen/title", "Tarn");
    for (const std::string& label : labels) {
        Label(label);
    }
    // From here on, every sound the player starts is recorded in heard.
    player.SetObserver(&heard);
}

// The interface is shut down while the content is still mounted. The content is unmounted after
// that, and the members are destroyed only after this body ends.
UiRig::~UiRig() {
    ui.Shutdown();
    TestContent::UnmountContent();
}

void UiRig::Write(const std::string& path, const std::string& text) {
    TestContent::WriteText(content.Path() / "data" / path, text);
}

void UiRig::Png(const std::string& path, int width, int height) {
    WritePng(content.Path() / "data" / path, width, height);
}

void UiRig::Label(const std::string& id, const std::string& text) {
    // Every label gets its own file: the list is rewritten with all of them each time.
    static int counter = 0;
    // The counter is shared by every rig in the process, so file names never repeat across labels
    // or rigs: the first label is label1.wav, the next label2.wav.
    const std::string file = "label" + std::to_string(++counter) + ".wav";
    TestContent::WriteWav(content.Path() / "data/res/dialogs" / file, TestContent::Frames(40), 1000);
    const std::filesystem::path list = content.Path() / "data/res/res/xml/ui_sound_list.xml";
    std::string entries;
    // An existing list is cut just before its closing </sound_list>, so the new entry follows the
    // earlier ones and the closing tags are appended again below. The first label starts the
    // nested screen list from scratch.
    if (std::filesystem::exists(list)) {
        std::ifstream in(list);
        entries.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        entries = entries.substr(0, entries.find("</sound_list>"));
    } else {
        entries = "<ui_sound_list><screen_list><screen><sound_list>";
    }
    // A label with empty text is named by its id.
    entries += "<sound><id>" + id + "</id><name>" + (text.empty() ? id : text) + "</name><file>" + file +
               "</file></sound>";
    TestContent::WriteText(list, entries + "</sound_list></screen></screen_list></ui_sound_list>");
}

// The builder is stored before Initialize because the interface's build callback reads it. The
// story is loaded against the rig's mixer and the profiles against the registry before the
// interface is initialised.
void UiRig::Start(Echowood::UI::UIManager::ScreenBuilder screens) {
    builder = std::move(screens);
    story.Load(sound.mixer);
    log.Clear(); // the lists and the story the tests leave out
    profiles.Load(*registry);
    ui.Initialize();
}

// The time step that rendering returns drives both the interface and the player, so both advance
// by the same amount in each frame.
void UiRig::Step() {
    const int32_t dt = sound.Render();
    ui.Update(dt);
    player.Update(dt);
}

bool UiRig::RunUntil(const std::function<bool()>& done, double seconds) {
    // seconds becomes a frame count at 60 a second, truncated, so the default 5 gives 300 steps.
    // done is checked before each step and once more after the last, so a condition met on the
    // final frame still counts; 0 seconds only checks once.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (done()) {
            return true;
        }
        Step();
    }
    return done();
}

// Runs whole frames without any condition; 0.2 s is 12 frames.
void UiRig::Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        Step();
    }
}

bool UiRig::Go(Echowood::AppStateId state) {
    // A refused request returns false at once, without stepping. Otherwise the result is whether
    // the fade ended within the default 5 seconds.
    if (!appState.SetState(state)) {
        return false;
    }
    return RunUntil([this] { return !ui.IsFading(); });
}

bool UiRig::EnterMainMenu() {
    // The main menu is only requested once the splash state has been reached and its fade has
    // finished.
    return Go(Echowood::AppStateId::FirstSplash) && Go(Echowood::AppStateId::MainMenu);
}

bool UiRig::Settle(double seconds) {
    // Only the speech queue is checked.
    return RunUntil([this] { return player.IsSpeechQueueEmpty(); }, seconds);
}

// Press and release are sent in the same frame, with no Step between them.
void UiRig::Key(int key) {
    ui.OnKeyDown(key);
    ui.OnKeyUp(key);
}

} // namespace UiTest
