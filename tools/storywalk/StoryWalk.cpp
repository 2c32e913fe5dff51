/*
 * Drives one walk through a story from the command line. Run mounts the data folder and a user
 * data folder, loads the story onto a mixer and applies the start, then loops until a status is
 * set: each pass ticks the play manager, lets one frame of audio time pass in Advance, and takes
 * the next step from the list or the keyboard. Game time comes only from the audio frames counted
 * in framesPlayed, which the stuck check and the sound trace both read. Speech events reach the
 * walk before the play manager, so dialog text is printed and kept in heard for expectations.
 */
#include "StoryWalk.h"

#include "Dirs.h"
#include "kiln/vfs/Vfs.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using Echowood::Logic::ID;

// Game frames of 1/60 s: short enough that every timed effect's 0.1 s window is met, as in the
// game's own frames.
constexpr int kFrameFrames = 735;
// Audio frames per second that game time is counted in; 735 of them make the 1/60 s frame above,
// since 735 × 60 = 44100.
constexpr int kFrequency = 44100;
// An unattended walk in which nothing is said and nothing is chosen for this long is stuck.
constexpr double kStuckSeconds = 600;

// Identifiers of interface labels whose display text the walk prints, looked up in the sound
// catalogue at the time of use.
const ID kFirstProfile(u"Profile_screen/menu/profile_1");
const ID kLoadFailed(u"Game_menu_screen/load_game_failed");
const ID kSaveFailed(u"Game_menu_screen/save_game_failed");

} // namespace

// Copies the finished mix, on the mixing thread, for the main thread to write out. The buffer
// is made once; what does not fit while the main thread is late is dropped.
class StoryWalk::Recorder : public Kiln::AudioEffect {
public:
    // The ring is allocated here at full size, so the mixing thread never allocates in Process.
    explicit Recorder(const Kiln::AudioFormat& mixFormat) : AudioEffect(mixFormat), ring(kCapacity) {}

    // Only copies the bytes and hands the mix back unchanged; once the ring holds kCapacity bytes,
    // the rest of this buffer and any later ones are dropped until Take empties it.
    int32_t Process(uint8_t* buffer, int32_t, int32_t bytes) override {
        std::lock_guard guard(lock);
        for (int32_t i = 0; i < bytes && size < kCapacity; ++i) {
            ring[(start + size) % kCapacity] = buffer[i];
            ++size;
        }
        return bytes;
    }

    // Moves what was recorded into `out`.
    void Take(std::vector<uint8_t>& out) {
        // The same lock as Process, so a buffer being written by the mixing thread is never taken
        // half way.
        std::lock_guard guard(lock);
        out.clear();
        for (size_t i = 0; i < size; ++i) {
            out.push_back(ring[(start + i) % kCapacity]);
        }
        // Everything recorded is now in `out`, so the ring starts empty again at the next
        // position.
        start = (start + size) % kCapacity;
        size = 0;
    }

private:
    // 44100 frames × 4 bytes × 4 seconds = 705600 bytes.
    static constexpr size_t kCapacity = 4 * kFrequency * 4; // four seconds of 16-bit stereo

    std::mutex lock;
    std::vector<uint8_t> ring;
    size_t start = 0;
    size_t size = 0;
};

// Members are built in declaration order: noInterface before story, story before the references
// player and playManager into it, and markup before the screen and menu that print through it.
StoryWalk::StoryWalk(const Options& walkOptions, FILE* walkOutput)
    // The C library's generator, never seeded: the same draws on every walk, as the walkthroughs
    // rely on.
    : options(walkOptions), output(walkOutput), story({*this, noInterface, std::rand}),
      player(story.soundPlayer), playManager(story.playManager), screen(markup, walkOutput),
      menu(player, markup, walkOutput) {
    // The game's log goes to errors.log, not to standard error; the walk prints each line where it
    // happens, among the lines heard, and counts them to point at the file.
    Kiln::SetLogEcho(false);
    // From here on, every line the game logs comes to AppendLine, on whichever thread logged it.
    Kiln::SetConsoleSink(this);
    Kiln::SetConsoleLogging(true);
}

// The trace member is destroyed after this body while the player, which lives in story, outlives
// it; clearing the observer first keeps the player from calling a destroyed trace.
StoryWalk::~StoryWalk() {
    player.SetObserver(nullptr);
    // The walk is going away, so the log and the mixing thread must stop calling into it before
    // its members are destroyed.
    Kiln::SetConsoleSink(nullptr);
    Kiln::SetConsoleLogging(false);
    if (mixer && recorder) {
        mixer->RemoveEffect(recorder.Get());
    }
    // Only a folder this walk made with mkdtemp is removed; a folder given in options.userData is
    // kept.
    if (!temporaryUserData.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temporaryUserData, ignored);
    }
}

// The counter is atomic because the mixer's thread may log while the main thread does.
void StoryWalk::AppendLine(const Kiln::NarrowString& line) {
    ++logLines;
    // One call, so that a line from the mixer's thread is never cut by the walk's own.
    std::fprintf(output, "! %s", line.c_str());
    // Seen at once by whoever reads the walk through a pipe, as the prompts are.
    std::fflush(output);
}

// Without the catalogue entry the profile gets the fixed placeholder name below, never an empty
// name.
std::optional<Kiln::WideString> StoryWalk::CurrentProfileName() const {
    // What a new first profile is called: the catalogue's text for its label.
    const Echowood::Sound::UiSound* label = story.soundManager.FindUiLabel(kFirstProfile);
    return label ? label->name : Kiln::WideString(u"<Wrong dialog ID>");
}

// Falls back to the identifier itself, so a missing catalogue entry still prints something
// readable.
std::string StoryWalk::LabelText(const ID& label) const {
    const Echowood::Sound::UiSound* entry = story.soundManager.FindUiLabel(label);
    return entry ? Kiln::WideToUtf8(entry->name) : label.ToUtf8();
}

// A given folder is used as it is; with none, a fresh one is made under the system's temporary
// folder and remembered for removal.
bool StoryWalk::PrepareUserData(std::string& folder) {
    folder = options.userData;
    if (folder.empty()) {
        // mkdtemp fills in the six X characters in place, which is why the pattern is a modifiable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "storywalk-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "storywalk: cannot make a temporary user data folder: %s\n",
                         std::strerror(errno));
            return false;
        }
        folder = temporaryUserData = pattern;
    }
    // The folder is non-empty here, either given or made, and the subfolder names are appended to
    // it directly.
    if (folder.back() != '/') {
        folder += '/';
    }
    std::error_code error;
    // Both subfolders must exist before the folder is claimed; the first that cannot be made ends
    // the walk.
    for (const char* inside : {"saves", "profiles"}) {
        std::filesystem::create_directories(folder + inside, error);
        if (error) {
            std::fprintf(stderr, "storywalk: cannot use %s as the user data folder: %s\n", folder.c_str(),
                         error.message().c_str());
            return false;
        }
    }
    // Claimed last, so a folder that cannot hold saves is never claimed.
    if (!Echowood::Dirs::ClaimUserData(folder)) {
        std::fprintf(
            stderr,
            "storywalk: the user data folder %s is in use by another copy of the game or of storywalk\n",
            folder.c_str());
        return false;
    }
    return true;
}

// The directory check comes first, so folder.back() below never runs on an empty path.
bool StoryWalk::MountData() {
    std::string folder = options.dataFolder;
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "storywalk: %s is not a folder\n", folder.c_str());
        return false;
    }
    if (folder.back() != '/') {
        folder += '/';
    }
    std::string userData;
    // The user data folder must exist before mounting, since MountContent takes it along with the
    // story's data.
    if (!PrepareUserData(userData)) {
        return false;
    }
    // The file system is initialised only after both folders are known, right before content is
    // mounted into it.
    Kiln::Vfs::Init();
    // Authors work on plain folders: data/plot/plot/ stands in for data/plot/plot.pak.
    storyWatch = std::make_unique<Echowood::StoryWatch>(
        folder,
        Echowood::Dirs::MountContent(folder, Echowood::Dirs::ContentSource::ArchivesOrFolders, userData));
    return true;
}

// The mixer must exist before story.Load, which takes it; markup reads the mounted content, so
// MountData has to have run.
bool StoryWalk::LoadStory() {
    // Fast walks open no device: the walk itself pulls the mixer.
    mixer = options.fast
                ? Kiln::MakeShared<Kiln::Mixer>(Kiln::Mixer::kGameFormat, Kiln::Mixer::kGameBufferSize,
                                                Echowood::Sound::kSoundKindCount, nullptr)
                : Kiln::Mixer::CreateForGame(Echowood::Sound::kSoundKindCount);
    // Loaded before the story so that the colours are known before any text is printed.
    markup.Load();
    if (!story.Load(mixer)) {
        std::fprintf(stderr, "storywalk: %s holds no story of the right version (see errors.log)\n",
                     options.dataFolder.c_str());
        return false;
    }
    // Every console view the play manager draws into is the walk's screen, except the menu.
    playManager.SetViews({.playScreen = &screen,
                          .log = &screen,
                          .title = &screen,
                          .menu = &menu,
                          .map = &screen,
                          .endGame = &screen});
    // The walk hears of speech first, to print each dialog as it starts, and passes it on.
    player.SetListener(this);
    // Only channels whose option is 0 or more are set; -1 leaves the game's default volume.
    for (const Echowood::Sound::SoundChannelRow& channel : Echowood::Sound::kSoundChannels) {
        const int level = options.volumes[Echowood::Sound::ChannelIndex(channel.kind)];
        if (level >= 0) {
            player.SetVolume(channel.kind, level);
        }
    }
    if (!options.soundTrace.empty()) {
        // The trace's clock is game time: for example 88200 frames played read as 2.0 seconds.
        trace = Echowood::Sound::SoundTrace::Open(options.soundTrace, story.soundManager, [this] {
            return static_cast<double>(framesPlayed) / kFrequency;
        });
        if (!trace) {
            std::fprintf(stderr, "storywalk: cannot write the sound trace to %s\n",
                         options.soundTrace.c_str());
            return false;
        }
        player.SetObserver(trace.get());
    }
    player.SetSpeechRate(options.speechRate);
    player.SetDucking(options.ducking);

    // The file takes the game format's channels and frequency, the same format the mixer renders
    // and the recorder copies.
    if (!options.wavPath.empty()) {
        if (!wav.Open(options.wavPath, Kiln::Mixer::kGameFormat.channels,
                      Kiln::Mixer::kGameFormat.frequency)) {
            std::fprintf(stderr, "storywalk: cannot write %s\n", options.wavPath.c_str());
            return false;
        }
        // A fast walk writes each rendered frame itself in Advance, so only a walk that plays
        // through a device needs the recorder on the mix.
        if (!options.fast) {
            recorder = Kiln::MakeShared<Recorder>(mixer->GetFormat());
            mixer->AddEffect(recorder);
        }
    }
    return true;
}

// Returns kEnded, kError, kUsage or kNotOffered; -1 inside the loop means keep going.
int StoryWalk::Run() {
    if (!MountData() || !LoadStory()) {
        return kError;
    }
    // The start options are applied to a new game, after it is made and before the story's first
    // step is looked for.
    playManager.NewGame();
    if (const int wrong = ApplyStart(); wrong >= 0) {
        return wrong;
    }
    if (!story.gameState.FindInteractionNode()) {
        std::fprintf(stderr, "storywalk: the story has no start (see errors.log)\n");
        return kError;
    }
    if (!options.unattended) {
        std::fprintf(output,
                     "Type the number of a choice (or id ID), r to repeat, s to save, l to load, q to quit,\n"
                     "i to list what you hold, on GROUP/NAME or off GROUP/NAME to use it,\n"
                     "reload to read the story's files again; Return cuts the speech short.\n");
    }
    // Each pass runs a game frame, then decides whether the walk is over.
    int status = -1;
    while (status < 0) {
        // Time still passes after the end, so the last speech plays out before the ending is
        // printed.
        if (!playManager.IsGameEnded()) {
            playManager.Tick();
        }
        Advance();
        RecordVisits();
        if (resumePending && player.IsSpeechQueueEmpty()) {
            // Back from the item screen: the story reacts to the change.
            resumePending = false;
            playManager.ResumeAfterRequest();
        }
        if (playManager.IsGameEnded()) {
            // The ending waits for the speech queue to empty, looping with continue until it does.
            if (player.IsSpeechQueueEmpty()) {
                screen.PrintEnding();
                // What the walkthrough expects of the ending.
                const int unmet = options.unattended ? CheckExpectations() : -1;
                status = unmet >= 0 ? unmet : kEnded;
            }
            continue;
        }
        if (options.unattended) {
            status = TakeListedChoice();
            // Measured in game seconds: with lastProgress at 10 and framesPlayed at 44100 × 611,
            // 611 − 10 = 601 > 600 gives up.
            if (status < 0 && static_cast<double>(framesPlayed) / kFrequency - lastProgress > kStuckSeconds) {
                std::fprintf(output, "The story has not moved for %d minutes; giving up.\n",
                             static_cast<int>(kStuckSeconds / 60));
                status = kError;
            }
        } else {
            // The prompt is printed once per menu; Choose, Repeat, Load and Reload clear prompted
            // so the next menu prompts again.
            if (playManager.IsWaitingForChoice() && !prompted) {
                std::fprintf(output, "> ");
                std::fflush(output);
                prompted = true;
            }
            if (!ReadKeyboard()) {
                status = kError;
            }
        }
    }
    // Whatever the recorder holds since the last frame goes to the file before it is closed.
    DrainRecording();
    if (wav.IsOpen() && !wav.Close()) {
        std::fprintf(stderr, "storywalk: could not finish %s\n", options.wavPath.c_str());
        // A failure to finish the file turns only a clean end into kError; a status such as
        // kNotOffered stays as it was.
        status = status == kEnded ? kError : status;
    }
    if (const int failed = story.savedGames.FailedWrites(); failed > 0) {
        std::fprintf(stderr, "storywalk: %d save%s could not be written (see errors.log)\n", failed,
                     failed == 1 ? "" : "s");
        status = status == kEnded ? kError : status;
    }
    // The visits are sets, so each step and choice is written once, in sorted order.
    if (options.visits) {
        for (const std::string& step : visited.steps) {
            std::fprintf(options.visits, "step %s\n", step.c_str());
        }
        for (const std::string& choice : visited.choices) {
            std::fprintf(options.visits, "choice %s\n", choice.c_str());
        }
        std::fflush(options.visits);
    }
    // Loaded once, since the mixer's thread may still be adding to the count.
    if (const int lines = logLines.load(); lines > 0) {
        std::fprintf(output, "(%d line%s in errors.log)\n", lines, lines == 1 ? "" : "s");
    }
    std::fflush(output);
    return status;
}

// Fast walks always count exactly 735 frames; real-time walks count what the clock says passed.
void StoryWalk::Advance() {
    int64_t frames = kFrameFrames;
    if (options.fast) {
        // One frame of the mix, e.g. 735 frames × 4 bytes = 2940 bytes for 16-bit stereo.
        pcm.resize(static_cast<size_t>(frames) * mixer->GetFormat().FrameBytes());
        mixer->Read(pcm.data(), static_cast<int32_t>(pcm.size()));
        if (wav.IsOpen()) {
            wav.Write(pcm.data(), pcm.size());
        }
    } else {
        const auto before = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const auto waited = std::chrono::steady_clock::now() - before;
        // The frames are measured, not assumed: a 16700 µs wait gives 16700 × 44100 / 1000000 =
        // 736 frames.
        frames = std::chrono::duration_cast<std::chrono::microseconds>(waited).count() * kFrequency / 1000000;
        DrainRecording();
    }
    // Game time is the audio that has passed, in 16.16 seconds; rounding is carried from frame
    // to frame so that it never drifts from the sound.
    const uint64_t before = framesPlayed * 65536 / kFrequency;
    framesPlayed += static_cast<uint64_t>(frames);
    const int32_t dt = static_cast<int32_t>(framesPlayed * 65536 / kFrequency - before);
    // The player and the play manager get the same dt, so speech and story time move together.
    player.Update(dt);
    playManager.Update(dt);
    // Polled once per frame, only when watching; storyWatch exists because MountData has run.
    if (options.watch && storyWatch->Poll()) {
        Reload();
    }
}

// Does nothing in a fast walk, whose recorder is null, or when no file is open; pcm is reused as
// the buffer.
void StoryWalk::DrainRecording() {
    if (recorder && wav.IsOpen()) {
        recorder->Take(pcm);
        wav.Write(pcm.data(), pcm.size());
    }
}

// Returns -1 while the walk waits for a menu, for its speech to finish, or for an object's speech,
// so a step is never taken early.
int StoryWalk::TakeListedChoice() {
    // The walker listens to the first offered choice, as a player would, before choosing.
    if (!playManager.IsWaitingForChoice() || !player.IsSpeechQueueEmpty() || resumePending) {
        return -1;
    }
    // Expectations are checked first and consume their own entries, so nextChoice then points at
    // the next real step.
    if (const int unmet = CheckExpectations(); unmet >= 0) {
        return unmet;
    }
    if (nextChoice == options.choices.size()) {
        std::fprintf(output, "The list of choices has run out before the end of the game.\n");
        return kError;
    }
    const WalkStep& step = options.choices[nextChoice++];
    std::fprintf(output, "> %s\n", WalkStepText(step).c_str());
    // Using an object counts as progress even when it fails, so the stuck check measures from this
    // step.
    if (step.kind == WalkStep::Kind::Object) {
        lastProgress = static_cast<double>(framesPlayed) / kFrequency;
        if (!UseObject(step)) {
            // A step without a file has no place to point at, and UseObject has already said why
            // it failed.
            if (!step.file.empty()) {
                std::fprintf(output, "%sthe step above could not be taken.\n", WalkStepPlace(step).c_str());
            }
            return kNotOffered;
        }
        return -1;
    }
    if (step.kind == WalkStep::Kind::Interaction) {
        return ChooseById(step.id, WalkStepPlace(step)) ? -1 : kNotOffered;
    }
    const int number = step.choice;
    // The number counts from 1, so 3 needs at least three offered choices.
    if (number > static_cast<int>(playManager.Offered().size())) {
        std::fprintf(output, "%sChoice %d is not on offer. On offer: %s.\n", WalkStepPlace(step).c_str(),
                     number, OfferedIds().c_str());
        return kNotOffered;
    }
    Choose(number);
    return -1;
}

// `number` counts from 1 and must be within the offered choices; both callers check this first.
void StoryWalk::Choose(int number) {
    lastProgress = static_cast<double>(framesPlayed) / kFrequency;
    prompted = false;
    // A Heard expectation sees only the dialogs that start after this choice.
    heard.clear();
    if (options.visits) {
        // Recorded before the choice is made, while Where and Offered still describe the menu
        // being left.
        visited.choices.insert(Where() + "/" +
                               playManager.Offered()[static_cast<size_t>(number - 1)].ToUtf8());
    }
    playManager.ChooseInteraction(number - 1);
}

bool StoryWalk::ReadKeyboard() {
    // A zero timeout, so polling never blocks the game loop while nothing is typed.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (poll(&input, 1, 0) > 0) {
        // A closed or broken input ends the walk like the end of input does.
        if (!(input.revents & (POLLIN | POLLHUP))) {
            return false;
        }
        char buffer[256];
        // Bytes may end mid-line; the rest waits in keyboardLine until its newline arrives.
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        keyboardLine.append(buffer, static_cast<size_t>(got));
        // Every complete line is handled in order; a quit or a failing command ends the walk at
        // once, and lines after it are not handled.
        for (size_t end = keyboardLine.find('\n'); end != std::string::npos; end = keyboardLine.find('\n')) {
            const std::string command = keyboardLine.substr(0, end);
            keyboardLine.erase(0, end + 1);
            if (!HandleCommand(command)) {
                return false;
            }
        }
    }
    return true;
}

bool StoryWalk::HandleCommand(const std::string& command) {
    // Quitting returns false, which Run turns into kError like the end of input.
    if (command == "q") {
        return false;
    }
    // Return alone is the only way to cut the speech short; it is tested before the number check
    // so stoi never sees an empty string.
    if (command.empty()) {
        player.StopUiSpeech();
    } else if (command == "r") {
        playManager.Repeat();
        prompted = false;
    } else if (command == "s") {
        if (playManager.SaveGame()) {
            std::fprintf(output, "Saved.\n");
        } else {
            std::fprintf(output, "%s (see errors.log)\n", LabelText(kSaveFailed).c_str());
        }
    } else if (command == "l") {
        if (!story.savedGames.SaveExists()) {
            std::fprintf(output, "There is no saved game.\n");
        } else {
            // The speech in progress is stopped before the saved game replaces the current one.
            player.StopUiSpeech();
            if (playManager.LoadGame()) {
                prompted = false;
                std::fprintf(output, "Loaded.\n");
            } else {
                std::fprintf(output, "%s (see errors.log)\n", LabelText(kLoadFailed).c_str());
            }
        }
    } else if (command == "i") {
        ListHeld();
    } else if (command == "reload") {
        Reload();
    } else if (WalkStep step; ParseObjectStep(command, step)) {
        UseObject(step);
    } else if (command.compare(0, 3, "id:") == 0 || command.compare(0, 3, "id ") == 0) {
        if (!playManager.IsWaitingForChoice()) {
            std::fprintf(output, "Nothing to choose yet.\n");
        } else if (!ChooseById(command.substr(3), std::string())) {
            // A failed id prints the prompt again, since no choice was made.
            std::fprintf(output, "> ");
        }
    } else if (command.find_first_not_of("0123456789") == std::string::npos && command.size() < 9) {
        const int number = std::stoi(command);
        if (!playManager.IsWaitingForChoice()) {
            std::fprintf(output, "Nothing to choose yet.\n");
        } else if (number < 1 || number > static_cast<int>(playManager.Offered().size())) {
            std::fprintf(output, "Choice %d is not on offer.\n> ", number);
        } else {
            Choose(number);
        }
    } else {
        std::fprintf(output,
                     "A number, id ID, r, s, l, q, i, on GROUP/NAME, off GROUP/NAME, reload, or Return.\n");
    }
    std::fflush(output);
    return true;
}

// Checks run in a fixed order, so the message names the first problem: no such object, not held,
// already in that state, or no script.
bool StoryWalk::UseObject(const WalkStep& step) {
    const Kiln::WideString groupName = Kiln::Utf8ToWide(step.group);
    const Kiln::WideString objectName = Kiln::Utf8ToWide(step.name);
    const std::string label = step.group + "/" + step.name;
    const Echowood::Logic::CharacterObjectGroup* group = story.characterObjects.FindGroupByName(groupName);
    Echowood::Logic::CharacterObject* object =
        story.characterObjects.FindObjectByNames(objectName, groupName);
    Echowood::Logic::CharacterEquipmentManager& equipment = story.gameState.Equipment();
    // The script follows the wanted change: activating runs the activation script, deactivating
    // the deactivation one.
    const Kiln::NarrowString script = !object         ? Kiln::NarrowString()
                                      : step.activate ? object->ActivationScript()
                                                      : object->DeactivationScript();
    const char* wanted = step.activate ? "active" : "inactive";
    if (!group || !object) {
        std::fprintf(output, "The story has no object %s.\n", label.c_str());
    } else if (!equipment.HasItem(group->Id(), object->Id())) {
        std::fprintf(output, "You do not hold %s.\n", label.c_str());
    } else if (object->IsActive() == step.activate) {
        std::fprintf(output, "%s is %s already.\n", label.c_str(), wanted);
    } else if (script.empty()) {
        std::fprintf(output, "%s cannot be made %s: it has no script for it.\n", label.c_str(), wanted);
    } else {
        // As the item screen does: nothing can be added or removed while the script runs.
        equipment.BeginItemAction();
        // The state before the script is kept, since ChangeSound chooses its sound by where the
        // change started.
        const bool wasActive = object->IsActive();
        story.ag.RunScript(script);
        // Any interface speech in progress is cut, so the state sound and description come next in
        // the queue.
        player.StopUiSpeech();
        player.QueueObjectSound(object->ChangeSound(wasActive));
        int durationMs = 0;
        player.QueueDialog(object->Description(), durationMs);
        equipment.EndItemAction();
        // The state is read again after the script, so the line says what the script actually
        // left.
        std::fprintf(output, "(%s is %s now)\n", label.c_str(), object->IsActive() ? "active" : "inactive");
        // Afterwards a Heard expectation sees only the object's description.
        heard.clear();
        if (object->Description().IsValid()) {
            heard.push_back(object->Description());
            std::fprintf(output, "  %s\n", DialogText(player, markup, object->Description()).c_str());
        }
        // Run offers the menu again only once the queued sound and description have been heard.
        resumePending = true;
        prompted = false;
        std::fflush(output);
        return true;
    }
    std::fflush(output);
    return false;
}

void StoryWalk::Reload() {
    // Anything but a clean reload leaves the story as it was.
    if (story.Reload(storyWatch->Scripts()) == Echowood::StorySet::ReloadOutcome::Reloaded) {
        std::fprintf(output, "(the story was read again; r repeats the step from the new files)\n");
    } else {
        std::fprintf(output, "(the story's files have errors; the story as it was goes on)\n");
    }
    // The next menu is prompted again, since the step may have changed.
    prompted = false;
    std::fflush(output);
}

void StoryWalk::ListHeld() {
    std::vector<Echowood::Logic::CharacterObjectGroup*> groups;
    story.characterObjects.Groups(groups);
    bool any = false;
    for (const Echowood::Logic::CharacterObjectGroup* group : groups) {
        std::vector<ID> held;
        story.gameState.Equipment().Items(group->Id(), held);
        // Its held items are read but never listed, so a walk with only flags held hears it holds
        // nothing.
        if (group->Name() == u"hidden") {
            continue; // the story's flags
        }
        for (const ID& id : held) {
            // An id the group no longer has an object for is passed over.
            if (const Echowood::Logic::CharacterObject* object =
                    story.characterObjects.FindObject(id, group->Id())) {
                std::fprintf(output, "  %s/%s%s\n", Kiln::WideToUtf8(group->Name()).c_str(),
                             Kiln::WideToUtf8(object->Name()).c_str(), object->IsActive() ? " (active)" : "");
                any = true;
            }
        }
    }
    if (!any) {
        std::fprintf(output, "You hold nothing.\n");
    }
}

// Any speech counts as progress for the stuck check, menu items included.
void StoryWalk::OnSpeechStarted(bool isDialog) {
    lastProgress = static_cast<double>(framesPlayed) / kFrequency;
    // Menu items are listed by number already.
    if (isDialog && !playManager.IsWaitingForChoice()) {
        if (const Echowood::Sound::Sound* speech = player.CurrentSpeech()) {
            heard.push_back(speech->id);
            std::string text = DialogText(player, markup, speech->id);
            // The search restarts after the inserted "\n  ", so "a\nb" becomes "a\n  b" and a new
            // line is never split twice.
            for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 3)) {
                text.replace(at, 1, "\n  "); // each paragraph on a line of its own, indented
            }
            std::fprintf(output, "  %s\n", text.c_str());
            std::fflush(output);
        }
    }
    // Passed on after printing, so the text is out before the play manager reacts.
    playManager.OnSpeechStarted(isDialog);
}

// Only forwards; the walk needs nothing when speech ends.
bool StoryWalk::OnSpeechFinished() {
    return playManager.OnSpeechFinished();
}
