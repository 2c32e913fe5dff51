#include "ui/Profiles.h"

#include "Dirs.h"
#include "Log.h"
#include "kiln/registry/Registry.h"
#include "kiln/vfs/Vfs.h"
#include "kiln/xml/Xml.h"
#include "logic/PlayManager.h"
#include "logic/XmlValue.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "ui/InterfaceIds.h"
#include "ui/UiSounds.h"

#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

namespace Echowood::UI {

namespace {

constexpr int kMaxVolume = 10;
// Stored key codes above this are no key of the engine's.
constexpr int kMaxKeyCode = Kiln::kKeyCodeCount - 1;

const Kiln::NarrowString kRoot = "/profiles";
// Came after the first files were written: an older file has none, and takes the default.
const Kiln::NarrowString kConsoleOnErrorPath = "/settings/developer/consoleOnError";
// What menus do at their ends: 1 wraps, anything else stops. A file from before the setting has
// no such key, and its menus stop as they always did.
const Kiln::NarrowString kMenuEndsPath = "/settings/menus/wrap";

// "/profiles/2" + "/settings/sound/music" and the like.
Kiln::NarrowString ProfilePath(int position, const Kiln::NarrowString& below) {
    return kRoot + "/" + std::to_string(position) + below;
}

// What a stored int is, which decides what a missing or out-of-range value becomes.
enum class FieldKind {
    Level,   // 0 to 10; missing or out of range: the fallback
    Counter, // kept as read; missing: -1
    Key,     // 1 to the last key code; missing (0) or out of range: the fallback, unless it is 0
};

// Where one of a profile's ints is kept.
struct IntField {
    Kiln::NarrowString path;
    int* value;
    int fallback;
    FieldKind kind;
};

// The ints of `profile` and where they are kept: each sound channel's level under its key,
// then the rest. The speech rate and the ducking came after the first files were written: an
// older file has neither, and they then take their fallbacks (a new profile's values).
std::vector<IntField> IntFields(Profile& profile) {
    std::vector<IntField> fields = {{"/settings/active", &profile.active, 0, FieldKind::Counter}};
    for (const Sound::SoundChannelRow& channel : Sound::kSoundChannels) {
        fields.push_back({"/settings/sound/" + Kiln::NarrowString(channel.profileKey),
                          &profile.Level(channel.kind), channel.defaultLevel, FieldKind::Level});
    }
    const IntField others[] = {
        // Came after the first files were written: an older file has none and plays at full.
        {"/settings/sound/master", &profile.master, Sound::kMaxChannelLevel, FieldKind::Level},
        {"/settings/sound/speechRate", &profile.speechRate, 0, FieldKind::Level},
        {"/settings/sound/ducking", &profile.ducking, Profile::kDefaultDucking, FieldKind::Level},
        {"/settings/timesIntroductionPlayed", &profile.timesIntroductionPlayed, 0, FieldKind::Counter},
        {"/settings/keyboard/leftKey", &profile.leftKey, Kiln::KEY_SPACE, FieldKind::Key},
        {"/settings/keyboard/rightKey", &profile.rightKey, Kiln::KEY_ESCAPE, FieldKind::Key},
        {"/settings/keyboard/helpKey", &profile.helpKey, Kiln::KEY_H, FieldKind::Key},
        {"/settings/keyboard/mapKey", &profile.mapKey, 0, FieldKind::Key}, // no fallback: KEY_M still works
        {"/settings/keyboard/eqKey", &profile.eqKey, Kiln::KEY_C, FieldKind::Key},
        {"/settings/keyboard/repeatKey", &profile.repeatKey, Kiln::KEY_R, FieldKind::Key},
        // Came after the first files were written: an older file has none and gets W.
        {"/settings/keyboard/whereKey", &profile.whereKey, Kiln::KEY_W, FieldKind::Key},
    };
    fields.insert(fields.end(), std::begin(others), std::end(others));
    return fields;
}

// The suffix of the first name beside `file` that nothing holds yet: ".damaged", then ".damaged.1"
// and so on, so that an older damaged file is never replaced; empty when every one is taken.
std::string FreeDamagedSuffix(const std::filesystem::path& file) {
    for (int number = 0; number <= Profiles::kMaxDamagedNumber; ++number) {
        std::string suffix = Profiles::kDamagedSuffix;
        if (number > 0) {
            suffix += "." + std::to_string(number);
        }
        std::error_code error;
        // A name that cannot even be looked at counts as taken.
        if (std::filesystem::symlink_status(file.string() + suffix, error).type() ==
            std::filesystem::file_type::not_found) {
            return suffix;
        }
    }
    return "";
}

// The profiles file's document: null when it is missing, not well-formed or too large (each but
// the first reported).
Kiln::SmartPtr<Kiln::Xml> ReadProfilesFile(const Kiln::NarrowString& path) {
    Kiln::SmartPtr<Kiln::File> file = Kiln::Vfs::Open(path);
    if (!file) {
        return nullptr;
    }
    // Read up to one byte past the limit, so that a larger file (or an endless one) is known
    // without reading it all.
    Kiln::NarrowString bytes;
    char piece[4096];
    for (size_t got;
         bytes.size() <= Profiles::kMaxFileBytes && (got = file->Read(piece, sizeof piece)) > 0;) {
        bytes.append(piece, got);
    }
    if (bytes.size() > Profiles::kMaxFileBytes) {
        Log(LogLevel::Error, "FILE ERROR Profiles file is larger than " +
                                 std::to_string(Profiles::kMaxFileBytes) +
                                 " bytes, more than profiles can take: (" + Profiles::kFile + ")");
        return nullptr;
    }
    // Parsed here rather than by the registry, which writes no message: a file that is not
    // well-formed is reported as every other XML file of the game is.
    return Logic::ParseXmlDocument(path, bytes);
}

} // namespace

Profiles::Profiles(Sound::SoundPlayer& player, const Sound::SoundManager& sounds, Logic::PlayManager& play)
    : soundPlayer(player), catalogue(sounds),
      playManager(play), labels{InterfaceLabel(u"Profile_screen/menu/profile_1"),
                                InterfaceLabel(u"Profile_screen/menu/profile_2"),
                                InterfaceLabel(u"Profile_screen/menu/profile_3")} {}

Profile Profiles::NewProfile(const Logic::ID& label) const {
    Profile profile;
    const Sound::UiSound* entry = catalogue.FindUiLabel(label);
    profile.name = entry ? entry->name : Kiln::WideString(UiSounds::kWrongDialogId);
    return profile;
}

void Profiles::Load(Kiln::Registry& settings) {
    registry = &settings;
    damagedFileInPlace = false;
    const Kiln::NarrowString file = USER_ROOT + kFile;
    const bool exists = Kiln::Vfs::Open(file) != nullptr;
    Kiln::SmartPtr<Kiln::Xml> document = ReadProfilesFile(file);
    int counter = 0;
    // Only a file of exactly three profiles is taken; any other count gives new ones, so a
    // counter of any size is never walked.
    if (!document || !registry->LoadFromXml(*document, false, "") ||
        !registry->GetInt(kRoot + "/counter", counter) || counter != kCount) {
        LoadDefaults();
        if (exists) {
            KeepDamagedFile();
        }
        return;
    }
    profiles.clear();
    activeIndex = 0;
    for (int position = 1; position <= kCount; ++position) {
        profiles.push_back(ReadProfile(position));
    }
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i].active == 1) {
            activeIndex = static_cast<int>(i);
            break;
        }
    }
    ApplyVolumes();
}

void Profiles::KeepDamagedFile() {
    const std::filesystem::path native = Dirs::UserDataDir() + kFile;
    const std::string suffix = FreeDamagedSuffix(native);
    std::error_code error;
    if (!suffix.empty()) {
        std::filesystem::rename(native, native.string() + suffix, error);
    }
    if (suffix.empty() || error) {
        damagedFileInPlace = true;
        const std::string reason = suffix.empty() ? "every name for it is taken" : error.message();
        Log(LogLevel::Error,
            "FILE ERROR Profiles could not be read, new ones made; the old file could not be "
            "kept aside (" +
                reason + ") and is left as it is, not written over: (" + kFile + ")");
        return;
    }
    Log(LogLevel::Error, "FILE ERROR Profiles could not be read, new ones made; the old file is kept as: (" +
                             std::string(kFile) + suffix + ")");
}

Profile Profiles::ReadProfile(int position) const {
    Profile profile;
    Kiln::NarrowString name;
    registry->GetString(ProfilePath(position, "/name"), name);
    profile.name = Kiln::Utf8ToWide(name);
    for (const IntField& field : IntFields(profile)) {
        int value = field.kind == FieldKind::Key ? 0 : -1;
        registry->GetInt(ProfilePath(position, field.path), value);
        if (field.kind == FieldKind::Key) {
            if ((value <= 0 || value > kMaxKeyCode) && field.fallback != 0) {
                value = field.fallback;
            }
        } else if (field.kind == FieldKind::Level && (value < 0 || value > kMaxVolume)) {
            value = field.fallback;
        }
        *field.value = value;
    }
    int console = -1;
    registry->GetInt(ProfilePath(position, kConsoleOnErrorPath), console);
    switch (static_cast<ConsoleOnError>(console)) {
    case ConsoleOnError::Never:
    case ConsoleOnError::WithAuthor:
    case ConsoleOnError::Always:
        profile.consoleOnError = static_cast<ConsoleOnError>(console);
        break;
    default:
        break; // missing or no setting of ours: the default stays
    }
    int wrap = 0;
    registry->GetInt(ProfilePath(position, kMenuEndsPath), wrap);
    profile.menuEnds = wrap == 1 ? MenuEnds::Wrap : MenuEnds::Stop;
    return profile;
}

void Profiles::WriteProfile(int position, const Profile& profile) {
    Profile stored = profile;
    for (const IntField& field : IntFields(stored)) {
        registry->SetInt(ProfilePath(position, field.path), *field.value);
    }
    registry->SetInt(ProfilePath(position, kConsoleOnErrorPath), static_cast<int>(profile.consoleOnError));
    registry->SetInt(ProfilePath(position, kMenuEndsPath), profile.menuEnds == MenuEnds::Wrap ? 1 : 0);
    registry->SetString(ProfilePath(position, "/name"), Kiln::WideToUtf8(profile.name));
}

bool Profiles::SaveAll() {
    if (!registry || damagedFileInPlace) {
        return false;
    }
    for (size_t i = 0; i < profiles.size(); ++i) {
        WriteProfile(static_cast<int>(i) + 1, profiles[i]);
    }
    registry->SetInt(kRoot + "/counter", static_cast<int>(profiles.size()));
    const Kiln::NarrowString path = USER_ROOT + kFile;
    Kiln::NarrowString error;
    if (!registry->SaveToFile(path, kRoot, &error)) {
        Log(LogLevel::Error, "FILE ERROR Profiles could not be written: " + path + ": " + error);
        return false;
    }
    return true;
}

void Profiles::LoadDefaults() {
    profiles.clear();
    for (const Logic::ID& label : labels) {
        profiles.push_back(NewProfile(label));
    }
    activeIndex = 0;
    ApplyVolumes();
}

Profile* Profiles::ActiveProfile() {
    if (activeIndex < 0 || activeIndex >= static_cast<int>(profiles.size())) {
        return nullptr;
    }
    return &profiles[static_cast<size_t>(activeIndex)];
}

const Profile* Profiles::ActiveProfile() const {
    return const_cast<Profiles*>(this)->ActiveProfile();
}

const Profile& Profiles::Bindings() const {
    static const Profile kNewProfile;
    const Profile* active = ActiveProfile();
    return active ? *active : kNewProfile;
}

bool Profiles::SetActive(int index) {
    if (index < 0 || index >= static_cast<int>(profiles.size())) {
        return true;
    }
    activeIndex = index;
    ApplyVolumes();
    playManager.SetGameInProgress(false);
    for (Profile& profile : profiles) {
        profile.active = 0;
    }
    profiles[static_cast<size_t>(index)].active = 1;
    return SaveAll();
}

bool Profiles::IsActive(const Logic::ID& label) const {
    // By the index in use, not the stored flag: on a first run no profile is stored as active
    // yet, and the first one plays.
    for (size_t i = 0; i < labels.size() && i < profiles.size(); ++i) {
        if (labels[i] == label) {
            return static_cast<int>(i) == activeIndex;
        }
    }
    return false;
}

void Profiles::ApplyVolumes() {
    const Profile* profile = ActiveProfile();
    if (!profile) {
        return;
    }
    for (const Sound::SoundChannelRow& channel : Sound::kSoundChannels) {
        soundPlayer.SetVolume(channel.kind, profile->Level(channel.kind));
    }
    soundPlayer.SetMasterVolume(profile->master);
    soundPlayer.SetSpeechRate(profile->speechRate);
    soundPlayer.SetDucking(profile->ducking);
}

int* Profiles::VolumeField(Volume volume) {
    Profile* profile = ActiveProfile();
    if (!profile) {
        return nullptr;
    }
    if (const auto* channel = std::get_if<Sound::SoundKind>(&volume)) {
        return &profile->Level(*channel);
    }
    switch (std::get<Listening>(volume)) {
    case Listening::Master:
        return &profile->master;
    case Listening::SpeechRate:
        return &profile->speechRate;
    case Listening::Ducking:
        return &profile->ducking;
    }
    return nullptr;
}

bool Profiles::IncreaseVolume(Volume volume) {
    int* value = VolumeField(volume);
    if (!value || *value >= kMaxVolume) {
        return false;
    }
    ++*value;
    return true;
}

bool Profiles::DecreaseVolume(Volume volume) {
    int* value = VolumeField(volume);
    if (!value || *value <= 0) {
        return false;
    }
    --*value;
    return true;
}

int Profiles::GetVolume(Volume volume) const {
    const int* value = const_cast<Profiles*>(this)->VolumeField(volume);
    return value ? *value : -1;
}

std::optional<Kiln::WideString> Profiles::CurrentProfileName() const {
    const Profile* profile = ActiveProfile();
    if (!profile) {
        return std::nullopt;
    }
    return profile->name;
}

} // namespace Echowood::UI
