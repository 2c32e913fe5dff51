#include "WalkSteps.h"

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
    const size_t slash = text.find('/', at);
    if (slash == std::string::npos || slash == at || slash + 1 == text.size()) {
        return false;
    }
    step.choice = 0;
    step.group = text.substr(at, slash - at);
    step.name = text.substr(slash + 1);
    return true;
}

bool ParseWalkSteps(const std::string& text, std::vector<WalkStep>& steps, std::string& wrong) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty() || quoted) {
        words.push_back(word);
    }
    if (quoted) {
        wrong = "\"" + word;
        return false;
    }
    if (words.empty()) {
        wrong = text;
        return false;
    }
    for (const std::string& item : words) {
        WalkStep step;
        if (item.find_first_not_of("0123456789") == std::string::npos && item.size() <= 9) {
            step.choice = std::stoi(item);
        } else if (!ParseObjectStep(item, step)) {
            step.choice = 0;
        }
        if (step.choice < 1 && step.group.empty()) {
            wrong = item;
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

std::string WalkStepText(const WalkStep& step) {
    if (step.choice > 0) {
        return std::to_string(step.choice);
    }
    const std::string text = (step.activate ? "on:" : "off:") + step.group + "/" + step.name;
    return text.find(' ') == std::string::npos ? text : "\"" + text + "\"";
}
