// Messages for the player about their own data (a save file that cannot be read, a data folder that cannot
// be written): posted by any layer, each shown once by the game's notice overlay. The runtime owns them.
// The engine knows no texts: a notice names its text by id (with arguments for its "{0}", "{1}", ...) for
// the game to look up in the player's language, and carries the English sentence for when it cannot.
#pragma once

#include <string>
#include <vector>

namespace Engine {

// One value of a notice's text: shown as it is, or itself a text id (with its English words as text).
struct NoticeArgument {
    std::string text;
    std::string textId;

    static NoticeArgument Literal(std::string value) { return {std::move(value), {}}; }
    static NoticeArgument Text(std::string id, std::string english) {
        return {std::move(english), std::move(id)};
    }
    bool operator==(const NoticeArgument&) const = default;
};

struct PlayerNotice {
    std::string textId;
    std::vector<NoticeArgument> arguments;
    std::string english; // the whole sentence, for the log and when the id has no text

    // The English sentence from a format with "{0}", "{1}", ... and the arguments' English words.
    static PlayerNotice Make(std::string textId, const std::string& englishFormat,
                             std::vector<NoticeArgument> arguments);
    bool IsEmpty() const { return textId.empty() && english.empty(); }
    bool operator==(const PlayerNotice&) const = default;
};

class PlayerNotices {
public:
    // Queues a notice unless the same one was already posted in this run.
    void Post(PlayerNotice notice);
    // The notices not shown yet, oldest first; taking them marks them shown.
    std::vector<PlayerNotice> TakePending();
    bool HasPending() const { return shown < all.size(); }
    // Every notice of the run, shown or not.
    const std::vector<PlayerNotice>& All() const { return all; }

private:
    std::vector<PlayerNotice> all;
    size_t shown = 0;
};

} // namespace Engine
