/*
 * Builds notices for the player and keeps them in one growing list, where an index separates those
 * already handed out from those still waiting.
 */
#include "engine/core/PlayerNotices.h"

#include <algorithm>

namespace Engine {

PlayerNotice PlayerNotice::Make(std::string textId, const std::string& englishFormat,
                                std::vector<NoticeArgument> arguments) {
    PlayerNotice n;
    n.textId = std::move(textId);
    // "{k}" takes the k-th argument's English words; anything else is copied.
    for (size_t i = 0; i < englishFormat.size(); ++i) {
        size_t close = englishFormat[i] == '{' ? englishFormat.find('}', i) : std::string::npos;
        // At most two digits fit between the braces: "{12}" can be a placeholder, while "{123}" is
        // copied as text, and so is "{5}" when only two arguments were given.
        if (close != std::string::npos && close > i + 1 && close - i <= 3) {
            std::string digits = englishFormat.substr(i + 1, close - i - 1);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                size_t k = std::stoul(digits);
                if (k < arguments.size()) {
                    n.english += arguments[k].text;
                    i = close;
                    continue;
                }
            }
        }
        n.english += englishFormat[i];
    }
    n.arguments = std::move(arguments);
    return n;
}

void PlayerNotices::Post(PlayerNotice notice) {
    // Notices stay in the list after they were taken, so a later repeat is still recognised and
    // dropped.
    if (notice.IsEmpty() || std::find(all.begin(), all.end(), notice) != all.end()) return;
    all.push_back(std::move(notice));
}

std::vector<PlayerNotice> PlayerNotices::TakePending() {
    std::vector<PlayerNotice> pending(all.begin() + long(shown), all.end());
    shown = all.size();
    return pending;
}

} // namespace Engine
