// Messages for the player about their own data (a save file that cannot be read, a data folder that cannot
// be written): posted by any layer, each shown once by the game's notice overlay. The runtime owns them.
#pragma once

#include <string>
#include <vector>

namespace Engine {

class PlayerNotices {
public:
    // Queues a message unless the same text was already posted in this run.
    void Post(const std::string& text);
    // The messages not shown yet, oldest first; taking them marks them shown.
    std::vector<std::string> TakePending();
    bool HasPending() const { return shown < all.size(); }
    // Every message of the run, shown or not.
    const std::vector<std::string>& All() const { return all; }

private:
    std::vector<std::string> all;
    size_t shown = 0;
};

} // namespace Engine
