/*
 * Turns a line-oriented text recipe into a Module and generates the waveform samples its
 * instruments use. RecipeParser::Parse reads the text line by line, strips comments, and sends
 * each line to TopLevel, InstrumentLine or PatternLine according to the open block; these only
 * record settings, instrument recipes and raw pattern row text. Build runs once after every line
 * is read, so instruments, patterns and the channel count may appear in any order. It splits rows
 * into cells, parses them, checks instrument and order references and calls MakeWave for each
 * instrument. Most errors come back as one message prefixed with the source line number.
 */
#include "xmwrite/XmRecipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <sstream>
#include <vector>

namespace Kiln::XmWrite {

namespace {

// Upper limit for the channels setting; rows with more cells than the chosen count are rejected in
// Build.
constexpr int kMaxRecipeChannels = 32;

// Splits on any whitespace run, so leading, trailing and repeated spaces or tabs yield no empty
// words; an all-blank line gives an empty vector, which Parse skips.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// A '#' that begins a word starts a comment; inside a word (C#4) it is a sharp.
std::string StripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        // Example: 'C#4 1 # lead' is cut before ' #', leaving 'C#4 1 '; the trailing space does no
        // harm because the text is later split into words.
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Accepts only a whole decimal word inside [low, high], with the optional sign strtol allows;
// '12x' or '1.5' fails because end does not reach the terminator. value is left untouched on
// failure, so callers' defaults survive.
bool ParseInt(const std::string& word, int low, int high, int& value) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    const long parsed = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = int(parsed);
    return true;
}

// Accepts decimal seconds in (0, 60]. Unlike ParseInt it writes value even when rejecting, but
// Parse stops at the first failure.
bool ParseSeconds(const std::string& word, double& value) {
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0' && value > 0.0 && value <= 60.0;
}

// Any non-empty run of only dots and dashes, such as '...', '--' or '.', marks a blank field; the
// empty string is not counted.
bool IsEmptyField(const std::string& word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c == '.' || c == '-'; });
}

// "C-4", "C#4" (C-0 is 1, B-7 is 96) or "off" / "===" for a key-off.
bool ParseNote(const std::string& word, uint8_t& note) {
    if (IsEmptyField(word)) {
        // An empty note is 0, which PackCell leaves out of the packed cell.
        note = 0;
        return true;
    }
    if (word == "off" || word == "===") {
        // 97 is the key-off value, one past the highest note.
        note = 97;
        return true;
    }
    static const std::map<char, int> kSemitones = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                   {'G', 7}, {'A', 9}, {'B', 11}};
    if (word.size() != 3 || !kSemitones.contains(char(std::toupper(word[0]))) ||
        (word[1] != '-' && word[1] != '#') || word[2] < '0' || word[2] > '7') {
        return false;
    }
    // Worked example: 'C#4' gives semitone 1, so 4*12 + 1 + 1 = 50; 'B-7' gives 7*12 + 11 + 1 =
    // 96. The letter may be lowercase.
    const int semitone = kSemitones.at(char(std::toupper(word[0]))) + (word[1] == '#' ? 1 : 0);
    note = uint8_t((word[2] - '0') * 12 + semitone + 1);
    // 'B#7' computes 97, which would collide with key-off, so it is rejected; 'B#3' folds onto the
    // same 49 as 'C-4'.
    return note <= 96;
}

// Tracker notation: the effect as one character 0-9 or A-Z, then two hex digits ("F06", "A0F").
bool ParseEffect(const std::string& word, uint8_t& effect, uint8_t& parameter) {
    if (IsEmptyField(word)) {
        effect = parameter = 0;
        return true;
    }
    if (word.size() != 3 || !std::isxdigit(static_cast<unsigned char>(word[1])) ||
        !std::isxdigit(static_cast<unsigned char>(word[2]))) {
        return false;
    }
    // Digits map to 0-9 and letters to 10-35: 'F06' gives effect 15 and parameter 6, 'A0F' gives
    // 10 and 15.
    const char type = char(std::toupper(word[0]));
    if (type >= '0' && type <= '9') {
        effect = uint8_t(type - '0');
    } else if (type >= 'A' && type <= 'Z') {
        effect = uint8_t(type - 'A' + 10);
    } else {
        return false;
    }
    // Both characters are already checked as hex, so the parameter is always 0 to 255.
    parameter = uint8_t(std::strtol(word.substr(1).c_str(), nullptr, 16));
    return true;
}

// NOTE [INSTRUMENT [VOLUME [EFFECT]]]; dots stand for an empty field, trailing ones may be left out.
bool ParseCell(const std::string& text, Cell& cell, std::string& error) {
    // More than four words is an error; with fewer, the remaining fields stay zero because the
    // cell is reset first.
    const std::vector<std::string> words = Words(text);
    if (words.size() > 4) {
        error = "a cell has at most four fields: note, instrument, volume, effect";
        return false;
    }
    // The reset matters because Build may parse a second line for the same row into the same cell;
    // the later line replaces, rather than merges, every channel it names.
    cell = Cell{};
    if (!words.empty() && !ParseNote(words[0], cell.note)) {
        error = "bad note '" + words[0] + "' (write C-4, C#4, off or ...)";
        return false;
    }
    int value = 0;
    if (words.size() > 1 && !IsEmptyField(words[1])) {
        if (!ParseInt(words[1], 1, 128, value)) {
            error = "bad instrument '" + words[1] + "' (1 to 128)";
            return false;
        }
        cell.instrument = uint8_t(value);
    }
    if (words.size() > 2 && !IsEmptyField(words[2])) {
        if (!ParseInt(words[2], 0, 64, value)) {
            error = "bad volume '" + words[2] + "' (0 to 64)";
            return false;
        }
        // Volume is stored offset by 0x10, so volume 0 becomes 0x10 and stays distinct from 0, the
        // packed 'no volume' value; 64 becomes 0x50.
        cell.volume = uint8_t(0x10 + value);
    }
    if (words.size() > 3 && !ParseEffect(words[3], cell.effect, cell.parameter)) {
        error = "bad effect '" + words[3] + "' (write F06, A0F, C20 ...)";
        return false;
    }
    return true;
}

// Every '|' ends a cell, so n bars give n+1 cells: 'a|b|' yields 'a', 'b' and an empty cell, and
// text without bars is one cell.
std::vector<std::string> SplitCells(const std::string& text) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
        cells.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    cells.push_back(text.substr(start));
    return cells;
}

// Settings gathered from an instrument block; Build turns them into one generated sample. Defaults
// apply to settings the block never names.
struct InstrumentRecipe {
    std::string name;
    WaveSettings wave;
    int volume = 64;
    int transpose = 0;
    int finetune = 0;
};

// Rows stay as raw text with their row number and source line, so Build can parse cells once the
// channel count is final and still report the right line.
struct PatternRecipe {
    int rows = 64;
    std::vector<std::pair<int, std::string>> lines; // row, text
    std::vector<int> lineNumbers;
};

// Holds all the state of one parse; lineNumber, block and the maps are never reset, so each recipe
// needs a new instance.
class RecipeParser {
public:
    bool Parse(const std::string& text, Module& module, std::string& error);

private:
    // Always returns false so callers can write 'return Fail(...)'; the prefix uses the current
    // lineNumber, which Build rewinds to each stored row's line before parsing it.
    bool Fail(const std::string& message) {
        failure = "line " + std::to_string(lineNumber) + ": " + message;
        return false;
    }
    bool TopLevel(const std::vector<std::string>& words, const std::string& line);
    bool InstrumentLine(const std::vector<std::string>& words);
    bool PatternLine(const std::string& line);
    bool Build(Module& module);

    // block selects which handler sees the next line; current is the instrument or pattern number
    // the open block fills; nextRow is the row used by a pattern line without an 'N:' prefix.
    enum class Block { None, Instrument, Pattern } block = Block::None;
    int lineNumber = 0;
    int current = 0;
    int nextRow = 0;
    std::string failure;
    std::string title;
    // Defaults used when the recipe omits the matching top-level line; a repeated line overwrites
    // the earlier value.
    int channels = 4;
    int speed = 6;
    int bpm = 125;
    int restart = 0;
    // Each 'order' line appends, so several lines concatenate into one order list.
    std::vector<uint8_t> orders;
    std::map<int, InstrumentRecipe> instruments;
    std::map<int, PatternRecipe> patterns;
};

bool RecipeParser::TopLevel(const std::vector<std::string>& words, const std::string& line) {
    const std::string& key = words[0];
    // Requires exactly one number after the key; on any failure it reports the allowed range
    // through Fail.
    auto number = [&](int low, int high, int& value) {
        return words.size() == 2 && ParseInt(words[1], low, high, value)
                   ? true
                   : Fail(key + " takes one number from " + std::to_string(low) + " to " +
                          std::to_string(high));
    };
    if (key == "title") {
        // The title comes from the line itself rather than the words, keeping its inner spacing;
        // with nothing after the key, npos is clamped to the line's size and the title is empty.
        const size_t start = line.find("title") + 5;
        title = line.substr(std::min(line.size(), line.find_first_not_of(" \t", start)));
        return true;
    }
    if (key == "channels") {
        return number(1, kMaxRecipeChannels, channels);
    }
    if (key == "speed") {
        return number(1, 31, speed);
    }
    if (key == "bpm") {
        return number(32, 255, bpm);
    }
    if (key == "restart") {
        return number(0, 255, restart);
    }
    if (key == "order") {
        for (size_t i = 1; i < words.size(); ++i) {
            int value = 0;
            if (!ParseInt(words[i], 0, 255, value)) {
                return Fail("bad pattern number '" + words[i] + "' in the order");
            }
            orders.push_back(uint8_t(value));
        }
        return true;
    }
    if (key == "instrument") {
        // The remaining words are joined with single spaces into the name.
        if (words.size() < 2 || !ParseInt(words[1], 1, 128, current)) {
            return Fail("instrument takes a number from 1 to 128, then an optional name");
        }
        if (instruments.contains(current)) {
            return Fail("instrument " + words[1] + " is defined twice");
        }
        // The entry is created here, before any settings, so an empty block still defines the
        // instrument.
        InstrumentRecipe& recipe = instruments[current];
        for (size_t i = 2; i < words.size(); ++i) {
            recipe.name += (i > 2 ? " " : "") + words[i];
        }
        block = Block::Instrument;
        return true;
    }
    if (key == "pattern") {
        int rows = 0;
        // Exactly three words: a number from 0 to 255 and a row count from 1 to 256.
        if (words.size() != 3 || !ParseInt(words[1], 0, 255, current) || !ParseInt(words[2], 1, 256, rows)) {
            return Fail("pattern takes a number from 0 to 255 and a row count from 1 to 256");
        }
        if (patterns.contains(current)) {
            return Fail("pattern " + words[1] + " is defined twice");
        }
        patterns[current].rows = rows;
        // Row numbering restarts at 0 for each pattern.
        nextRow = 0;
        block = Block::Pattern;
        return true;
    }
    return Fail("unknown word '" + key + "'");
}

bool RecipeParser::InstrumentLine(const std::vector<std::string>& words) {
    // current always names an entry TopLevel already created, so this lookup adds no instruments.
    InstrumentRecipe& recipe = instruments[current];
    const std::string& key = words[0];
    // Each setting requires its exact word count; 'loop extra' or a bare 'wave' falls through to
    // the unknown-setting error.
    if (key == "wave" && words.size() == 2) {
        static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},
                                                           {"square", Wave::Square},
                                                           {"saw", Wave::Saw},
                                                           {"triangle", Wave::Triangle},
                                                           {"noise", Wave::Noise}};
        const auto wave = kWaves.find(words[1]);
        if (wave == kWaves.end()) {
            return Fail("wave is sine, square, saw, triangle or noise");
        }
        recipe.wave.wave = wave->second;
        return true;
    }
    if (key == "loop" && words.size() == 1) {
        recipe.wave.loop = true;
        return true;
    }
    if (key == "decay" && words.size() == 1) {
        recipe.wave.decay = true;
        return true;
    }
    if (key == "length") {
        return words.size() == 2 && ParseSeconds(words[1], recipe.wave.seconds)
                   ? true
                   : Fail("length takes seconds, above 0 and at most 60");
    }
    if (key == "volume") {
        return words.size() == 2 && ParseInt(words[1], 0, 64, recipe.volume) ? true
                                                                             : Fail("volume takes 0 to 64");
    }
    if (key == "transpose") {
        // The range fits int8_t, which Build casts it to for the sample's relative note;
        // finetune's range fits the same way.
        return words.size() == 2 && ParseInt(words[1], -96, 95, recipe.transpose)
                   ? true
                   : Fail("transpose takes -96 to 95 semitones");
    }
    if (key == "finetune") {
        return words.size() == 2 && ParseInt(words[1], -128, 127, recipe.finetune)
                   ? true
                   : Fail("finetune takes -128 to 127 (1/128 semitone)");
    }
    return Fail("unknown instrument setting '" + key + "'");
}

bool RecipeParser::PatternLine(const std::string& line) {
    // Lines without an 'N:' prefix continue from the last row written, so a line '4: ...' followed
    // by a bare line fills rows 4 and 5.
    PatternRecipe& pattern = patterns[current];
    std::string text = line;
    int row = nextRow;
    // An optional "N:" gives the row; otherwise the line is the row after the previous one.
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        // Any colon in the line is taken as the row prefix, and everything before it must be
        // exactly one number.
        const std::vector<std::string> prefix = Words(text.substr(0, colon));
        if (prefix.size() != 1 || !ParseInt(prefix[0], 0, 255, row)) {
            return Fail("a row number is written as 'N:' at the start of the line");
        }
        text = text.substr(colon + 1);
    }
    // Explicit rows may go backwards or repeat; only rows past the declared count are rejected.
    if (row >= pattern.rows) {
        return Fail("row " + std::to_string(row) + " is past the pattern's " + std::to_string(pattern.rows) +
                    " rows");
    }
    pattern.lines.emplace_back(row, text);
    pattern.lineNumbers.push_back(lineNumber);
    nextRow = row + 1;
    return true;
}

bool RecipeParser::Build(Module& module) {
    // Checked first, so a missing order is reported before any cell errors, with the number of the
    // last line read.
    if (orders.empty()) {
        return Fail("the recipe needs an order line");
    }
    module = Module{};
    module.name = title;
    module.channels = channels;
    module.speed = speed;
    module.bpm = bpm;
    module.restart = restart;
    module.orders = orders;

    // Pattern slots run up to the highest number used, so patterns 0 and 3 give four slots;
    // unnamed numbers stay default-constructed.
    const int patternCount = patterns.empty() ? 0 : patterns.rbegin()->first + 1;
    module.patterns.resize(size_t(patternCount));
    for (auto& [number, recipe] : patterns) {
        Pattern& pattern = module.patterns[size_t(number)];
        pattern.rows = recipe.rows;
        for (size_t i = 0; i < recipe.lines.size(); ++i) {
            // Restores the stored source line so cell errors point at the row's own line.
            lineNumber = recipe.lineNumbers[i];
            const std::vector<std::string> cells = SplitCells(recipe.lines[i].second);
            // Fewer cells than channels is allowed; the missing channels stay empty.
            if (int(cells.size()) > channels) {
                return Fail("the row has more cells than the song has channels");
            }
            for (size_t channel = 0; channel < cells.size(); ++channel) {
                std::string message;
                // At grows the cell vector to reach row*channels+channel, the same layout
                // WritePattern reads.
                Cell& cell = pattern.At(recipe.lines[i].first, int(channel), channels);
                if (!ParseCell(cells[channel], cell, message)) {
                    return Fail(message);
                }
                if (cell.instrument != 0 && !instruments.contains(cell.instrument)) {
                    return Fail("instrument " + std::to_string(cell.instrument) + " is not defined");
                }
            }
        }
    }
    // Runs after all cells are parsed, so a bad cell is reported ahead of a missing pattern; this
    // message carries no line prefix.
    for (uint8_t order : orders) {
        if (!patterns.contains(order)) {
            lineNumber = 0;
            failure = "the order names pattern " + std::to_string(order) + ", which is not defined";
            return false;
        }
    }

    // Instrument numbers start at 1 and map to index number-1, so defining only 1 and 4 gives four
    // slots, with 2 and 3 left default.
    const int instrumentCount = instruments.empty() ? 0 : instruments.rbegin()->first;
    module.instruments.resize(size_t(instrumentCount));
    for (auto& [number, recipe] : instruments) {
        Instrument& instrument = module.instruments[size_t(number - 1)];
        instrument.name = recipe.name;
        // Each recipe instrument gets exactly one generated sample, and the recipe name is used
        // for both the instrument and the sample.
        Sample sample = MakeWave(recipe.wave);
        sample.volume = uint8_t(recipe.volume);
        sample.relativeNote = int8_t(recipe.transpose);
        sample.finetune = int8_t(recipe.finetune);
        sample.name = recipe.name;
        instrument.samples.push_back(std::move(sample));
    }
    return true;
}

bool RecipeParser::Parse(const std::string& text, Module& module, std::string& error) {
    std::istringstream in(text);
    for (std::string raw; std::getline(in, raw);) {
        // Counted before blank and comment-only lines are skipped, so messages name real file
        // lines.
        ++lineNumber;
        const std::string line = StripComment(raw);
        const std::vector<std::string> words = Words(line);
        if (words.empty()) {
            continue;
        }
        bool ok = true;
        // 'end' closes only an open block; at top level it reaches TopLevel and fails as an
        // unknown word.
        if (block != Block::None && words.size() == 1 && words[0] == "end") {
            block = Block::None;
        } else if (block == Block::Instrument) {
            ok = InstrumentLine(words);
        } else if (block == Block::Pattern) {
            // Pattern lines pass the comment-stripped text rather than words, since cells are
            // split on '|' later.
            ok = PatternLine(line);
        } else {
            ok = TopLevel(words, line);
        }
        if (!ok) {
            error = failure;
            return false;
        }
    }
    if (block != Block::None) {
        // Points one past the last line, where the missing 'end' would go.
        ++lineNumber;
        Fail("an instrument or pattern is not closed with 'end'");
        error = failure;
        return false;
    }
    if (!Build(module)) {
        error = failure;
        return false;
    }
    return true;
}

} // namespace

// Looped waves are always 64 cycles of 32 samples, 2048 in all, and ignore seconds; one-shots last
// seconds*8363 samples, so 0.5 s gives 4181, with at least one sample.
Sample MakeWave(const WaveSettings& settings) {
    Sample sample;
    const int cycles = 64;
    const size_t length = settings.loop ? size_t(cycles * kSamplesPerCycle)
                                        : std::max<size_t>(1, size_t(settings.seconds * kReferenceRate));
    // Amplitude is clamped to [0,1]; the default 0.6 gives a peak of 19660.2, and the 32767
    // ceiling keeps rounded values inside int16_t.
    const double peak = std::clamp(settings.amplitude, 0.0, 1.0) * 32767.0;
    uint32_t noise = 0x2545F491u; // fixed seed: the same recipe always gives the same file
    sample.data.resize(length);
    for (size_t i = 0; i < length; ++i) {
        // Every waveform except noise repeats each 32 samples; i=8 gives phase 0.25, a sine peak
        // and a triangle zero crossing.
        const double phase = double(i % kSamplesPerCycle) / kSamplesPerCycle;
        double value = 0.0;
        switch (settings.wave) {
        case Wave::Sine:
            value = std::sin(2.0 * std::numbers::pi * phase);
            break;
        case Wave::Square:
            value = phase < 0.5 ? 1.0 : -1.0;
            break;
        case Wave::Saw:
            value = 2.0 * phase - 1.0;
            break;
        case Wave::Triangle:
            // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back toward -1.
            value = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
            break;
        case Wave::Noise:
            // A 32-bit multiply-add step that wraps modulo 2^32; the top 16 bits, read as signed,
            // give values in [-1, 1).
            noise = noise * 1664525u + 1013904223u;
            value = double(int32_t(noise) >> 16) / 32768.0;
            break;
        }
        if (settings.decay && !settings.loop) {
            // Linear fade: the first sample keeps its full value and the last is scaled by
            // 1/length.
            value *= 1.0 - double(i) / double(length);
        }
        sample.data[i] = int16_t(std::lround(value * peak));
    }
    // Loop start and length are counted in samples; Write converts them to bytes.
    if (settings.loop) {
        sample.loopType = 1;
        sample.loopStart = 0;
        sample.loopLength = uint32_t(length);
    }
    return sample;
}

// Each call uses a fresh parser, because RecipeParser keeps its state across lines and never
// resets it.
bool ParseRecipe(const std::string& text, Module& module, std::string& error) {
    RecipeParser parser;
    return parser.Parse(text, module, error);
}

} // namespace Kiln::XmWrite
