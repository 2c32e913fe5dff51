/*
 * Turns walkthrough text into WalkStep records and turns steps back into walkthrough text.
 * SplitWords cuts the text into words, each with the line its first character was on, honouring
 * quotes, separators and # comments. ParseWalkSteps then classifies each word as a choice number,
 * an id: choice, an on:/off: object step, or an expect: word that consumes the following word as
 * its argument. It stops at the first bad word with a "FILE:LINE: " message. kExpectations serves
 * both directions, mapping words to kinds when parsing and kinds to words in WalkStepText.
 */
#include "WalkSteps.h"

namespace {

// The words of the expectations, with what each takes.
const struct {
    // The word must match exactly, including its "expect:" prefix.
    const char* word;
    WalkStep::Kind kind;
} kExpectations[] = {
    {"expect:heard", WalkStep::Kind::Heard},
    {"expect:offered", WalkStep::Kind::Offered},
    {"expect:not-offered", WalkStep::Kind::NotOffered},
    {"expect:value", WalkStep::Kind::Value},
    {"expect:at", WalkStep::Kind::At},
};

// One word and the line its first character was on, counted from 1.
struct Word {
    std::string text;
    int line = 1;
};

// The text split into words as ParseWalkSteps describes; false for a quote left open.
bool SplitWords(const std::string& text, std::vector<Word>& words, Word& open) {
    Word word;
    bool quoted = false;
    bool inWord = false; // a word has begun, even an empty quoted one
    bool comment = false;
    int line = 1;
    // Pushes only a begun word, so runs of separators add nothing, while a pair of quotes alone
    // ("") adds an empty word.
    auto finish = [&] {
        if (inWord) {
            words.push_back(word);
        }
        word = Word();
        inWord = false;
    };
    for (const char c : text) {
        // A newline ends a comment and is counted before anything else is checked. A newline
        // inside quotes is still counted and also kept in the word.
        if (c == '\n') {
            comment = false;
            ++line;
        }
        if (comment) {
            continue;
        }
        // The quote character is dropped and only toggles the mode, so quotes may sit mid-word:
        // on:"Glass/Ember vial" reads as on:Glass/Ember vial.
        if (c == '"') {
            quoted = !quoted;
            if (!inWord) {
                word.line = line;
            }
            inWord = true;
        } else if (!quoted && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            finish();
        } else if (!quoted && c == '#' && !inWord) {
            comment = true;
        } else {
            if (!inWord) {
                word.line = line;
            }
            inWord = true;
            word.text += c;
        }
    }
    // With a quote left open, `open` carries the unfinished word and its line for the error
    // message, and `words` is not completed.
    if (quoted) {
        open = word;
        return false;
    }
    finish();
    return true;
}

} // namespace

// Every kind other than the three acting kinds counts as an expectation, including any kind added
// later.
bool IsExpectation(WalkStep::Kind kind) {
    return kind != WalkStep::Kind::Choice && kind != WalkStep::Kind::Interaction &&
           kind != WalkStep::Kind::Object;
}

// Splits at the first slash, so "a/b/c" gives "a" and "b/c". "/b", "a/" and text without a slash
// are refused.
bool ParseSlashPair(const std::string& text, std::string& first, std::string& second) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) {
        return false;
    }
    first = text.substr(0, slash);
    second = text.substr(slash + 1);
    return true;
}

// Splits at the first '=', so "x=a=b" gives the value "a=b". An empty value ("x=") is allowed; an
// empty name ("=1") is not.
bool ParseNameValue(const std::string& text, std::string& name, std::string& value) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    name = text.substr(0, equals);
    value = text.substr(equals + 1);
    return true;
}

// Takes a colon after on/off as written in files, or a space as typed at the keyboard. For
// example, "off:Tools/Lantern" sets activate false, group Tools and name Lantern. The choice is
// cleared because an object step has no number.
bool ParseObjectStep(const std::string& text, WalkStep& step) {
    size_t at = 0;
    if (text.compare(0, 3, "on:") == 0 || text.compare(0, 3, "on ") == 0) {
        step.activate = true;
        at = 3;
    } else if (text.compare(0, 4, "off:") == 0 || text.compare(0, 4, "off ") == 0) {
        step.activate = false;
        at = 4;
    } else {
        return false;
    }
    if (!ParseSlashPair(text.substr(at), step.group, step.name)) {
        return false;
    }
    step.kind = WalkStep::Kind::Object;
    step.choice = 0;
    return true;
}

// Steps are appended to `steps` as they are read, so the ones before a wrong word stay in it when
// this returns false.
bool ParseWalkSteps(const std::string& text, std::vector<WalkStep>& steps, std::string& wrong,
                    const std::string& file) {
    std::vector<Word> words;
    Word open;
    // Gives "FILE:LINE: " for steps from a file, and nothing for --choices text, the same form as
    // WalkStepPlace.
    auto place = [&file](const Word& word) {
        return file.empty() ? std::string() : file + ":" + std::to_string(word.line) + ": ";
    };
    if (!SplitWords(text, words, open)) {
        // For example: walk.txt:3: "on:Glass/Ember, the open quote shown before the unfinished
        // word.
        wrong = place(open) + "\"" + open.text;
        return false;
    }
    if (words.empty()) {
        // Text with no words at all, only blanks or comments, is reported as the text itself when
        // it has no file.
        wrong = file.empty() ? text : file + ": no steps";
        return false;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& item = words[i].text;
        WalkStep step;
        step.file = file;
        step.line = file.empty() ? 0 : words[i].line;
        bool good = false;
        // At most nine digits, so stoi cannot overflow an int. "0" is refused by the check against
        // 1. A longer number falls through to ParseObjectStep and fails there. The kind stays at
        // its default, Choice.
        if (!item.empty() && item.find_first_not_of("0123456789") == std::string::npos && item.size() <= 9) {
            step.choice = std::stoi(item);
            good = step.choice >= 1;
        } else if (item.compare(0, 3, "id:") == 0) {
            step.kind = WalkStep::Kind::Interaction;
            step.id = item.substr(3);
            good = !step.id.empty();
        } else if (item.compare(0, 7, "expect:") == 0) {
            for (const auto& expectation : kExpectations) {
                if (item == expectation.word) {
                    step.kind = expectation.kind;
                    good = i + 1 < words.size();
                }
            }
            if (good) {
                // The argument is consumed here, so the loop does not read it again as a step of
                // its own.
                const std::string& argument = words[++i].text;
                if (step.kind == WalkStep::Kind::Value) {
                    // As the header lays out, a value check keeps its name in `group` and its
                    // expected value in `name`.
                    good = ParseNameValue(argument, step.group, step.name);
                } else if (step.kind == WalkStep::Kind::At) {
                    good = ParseSlashPair(argument, step.group, step.name);
                } else {
                    step.id = argument;
                    good = !argument.empty();
                }
                if (!good) {
                    // Points at the expect word's line and quotes both words.
                    wrong = place(words[i - 1]) + item + " " + argument;
                    return false;
                }
            }
        } else {
            good = ParseObjectStep(item, step);
        }
        if (!good) {
            wrong = place(words[i]) + item;
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

// Writes a step back in the form ParseWalkSteps reads. A word holding a space, comma or tab is put
// in quotes, so an Object step for group Glass and name "Ember vial" becomes "on:Glass/Ember vial"
// in quotes.
std::string WalkStepText(const WalkStep& step) {
    auto quoted = [](const std::string& text) {
        return text.find_first_of(" ,\t") == std::string::npos ? text : "\"" + text + "\"";
    };
    switch (step.kind) {
    case WalkStep::Kind::Choice:
        return std::to_string(step.choice);
    case WalkStep::Kind::Interaction:
        return quoted("id:" + step.id);
    case WalkStep::Kind::Object:
        return quoted((step.activate ? "on:" : "off:") + step.group + "/" + step.name);
    case WalkStep::Kind::Value:
        return "expect:value " + quoted(step.group + "=" + step.name);
    case WalkStep::Kind::At:
        return "expect:at " + quoted(step.group + "/" + step.name);
    default:
        break;
    }
    // Only Heard, Offered and NotOffered reach here; each takes its word from kExpectations
    // followed by its id.
    for (const auto& expectation : kExpectations) {
        if (expectation.kind == step.kind) {
            return std::string(expectation.word) + " " + quoted(step.id);
        }
    }
    return std::string();
}

// The same "FILE:LINE: " form that parse errors use, so failures during the walk point at the same
// place.
std::string WalkStepPlace(const WalkStep& step) {
    return step.file.empty() ? std::string() : step.file + ":" + std::to_string(step.line) + ": ";
}
