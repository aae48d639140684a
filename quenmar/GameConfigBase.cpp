/*
 * Turns configuration text into a GameConfigBase that starts out with its defaults, so a key
 * overwrites a field only when it is present, non-null and of the right type. Parse gives up only
 * on the text as a whole; below that level a bad value costs just itself and leaves a note in
 * problems, which the caller receives together with the usable rest. Plain values go through
 * ReadKey, while the two optional members are read by hand.
 */
#include "quenmar/GameConfigBase.h"

#include "engine/data/Json.h"

namespace Quenmar {

namespace {

// Reads a present, non-null key of the right type; notes a wrong type.
template <class T, class Check>
void ReadKey(const Engine::Json& root, const char* key, T& field, Check isType,
             std::vector<std::string>& problems) {
    auto it = root.find(key);
    if (it == root.end() || it->is_null()) return;
    if (!isType(*it)) {
        problems.push_back(std::string("\"") + key + "\" has the wrong type");
        return;
    }
    field = it->template get<T>();
}

// The value is taken as 64 bits first so that the range test sees it before it is narrowed:
// 3000000000 is an integer but exceeds 2147483647, so it is refused and the field keeps its
// default.
bool IsInt32(const Engine::Json& v) {
    if (!v.is_number_integer()) return false;
    int64_t n = v.get<int64_t>();
    return n >= INT32_MIN && n <= INT32_MAX;
}

} // namespace

Engine::Result<GameConfigBase> GameConfigBase::Parse(std::string_view text) {
    Engine::Result<Engine::Json> parsed = Engine::ParseJson(text);
    if (!parsed) return Engine::Failure{parsed.Error()};
    const Engine::Json& root = parsed.Value();
    if (!root.is_object()) return Engine::Failure{"the configuration is not a JSON object"};

    GameConfigBase config;
    auto isString = [](const Engine::Json& v) { return v.is_string(); };
    ReadKey(root, "cfgId", config.cfgId, isString, config.problems);
    ReadKey(root, "debugCode", config.debugCode, isString, config.problems);
    ReadKey(
        root, "skipEndLevelAds", config.skipEndLevelAds, [](const Engine::Json& v) { return v.is_boolean(); },
        config.problems);
    ReadKey(root, "pushNotificationMinLevel", config.pushNotificationMinLevel, IsInt32, config.problems);

    if (auto it = root.find("adsFrequencyDef"); it != root.end() && !it->is_null()) {
        if (it->is_object())
            config.adsFrequencyDef = AdsFrequencyDef::FromJson(*it);
        else
            config.problems.push_back("\"adsFrequencyDef\" has the wrong type");
    }
    if (auto it = root.find("levelsData"); it != root.end() && !it->is_null()) {
        if (!it->is_array()) {
            config.problems.push_back("\"levelsData\" has the wrong type");
        } else {
            // An empty array still sets levelsData, unlike an absent key. Bad entries drop out and
            // later ones move up: ["a", 3, "b"] gives a and b plus one note.
            std::vector<std::string> levels;
            for (const Engine::Json& entry : *it) {
                if (entry.is_string())
                    levels.push_back(entry.get<std::string>());
                else
                    config.problems.push_back("a \"levelsData\" entry is not a name: " +
                                              Engine::DumpJson(entry));
            }
            config.levelsData = std::move(levels);
        }
    }
    return config;
}

} // namespace Quenmar
