#include "engine/core/PlayerNotices.h"

#include <algorithm>

namespace Engine {

void PlayerNotices::Post(const std::string& text) {
    if (text.empty() || std::find(all.begin(), all.end(), text) != all.end()) return;
    all.push_back(text);
}

std::vector<std::string> PlayerNotices::TakePending() {
    std::vector<std::string> pending(all.begin() + long(shown), all.end());
    shown = all.size();
    return pending;
}

} // namespace Engine
