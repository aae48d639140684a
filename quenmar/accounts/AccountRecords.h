// The records the accounts module keeps in the realtime database, under short JSON keys.
#pragma once

#include "engine/data/Json.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Quenmar {

// Base of the player's progress record ("v": number of local changes; the higher version wins a merge).
// A game derives its own record and adds its fields to ToJson/FromJson/Copy.
class FirebaseUserData {
public:
    virtual ~FirebaseUserData() = default;
    int version = 0;

    virtual void Reset() { version = 0; }
    virtual void Copy(const FirebaseUserData& other) { version = other.version; }
    // Takes the other record when it is newer; true when it did.
    bool Merge(const FirebaseUserData* other) {
        if (!other || other->version <= version) return false;
        Copy(*other);
        return true;
    }
    virtual Engine::Json ToJson() const { return Engine::Json{{"v", version}}; }
    virtual void FromJson(const Engine::Json& json) { version = Engine::JsonValueOr<int>(json, "v", 0); }
    virtual std::unique_ptr<FirebaseUserData> MakeEmpty() const {
        return std::make_unique<FirebaseUserData>();
    }
};

// One friend; `userId` is the entry's key, not written.
struct UserFriendData {
    static constexpr int FACEBOOK_MASK = 4;
    std::string userId;
    int providerMask = 0;
    Engine::Json ToJson() const { return Engine::Json{{"s", providerMask}}; }
};

// One leaderboard entry; `userId` is the entry's key, not written.
struct LeaderboardUserScore {
    std::string userId;
    int score = 0;
    std::string userName;
    std::string photoUrl;
    int64_t timestamp = 0; // seconds

    Engine::Json ToJson() const {
        return Engine::Json{{"s", score}, {"n", userName}, {"p", photoUrl}, {"t", timestamp}};
    }
    static LeaderboardUserScore FromJson(const std::string& userId, const Engine::Json& json) {
        return LeaderboardUserScore{
            userId, Engine::JsonValueOr<int>(json, "s", 0), Engine::JsonValueOr<std::string>(json, "n", ""),
            Engine::JsonValueOr<std::string>(json, "p", ""), Engine::JsonValueOr<int64_t>(json, "t", 0)};
    }
    // Negative when this ranks before other: a higher score first, then who reached it first, then the name.
    int CompareTo(const LeaderboardUserScore& other) const {
        if (score != other.score) return score > other.score ? -1 : 1;
        if (timestamp != other.timestamp) return timestamp < other.timestamp ? -1 : 1;
        return userName.compare(other.userName);
    }
    bool operator<(const LeaderboardUserScore& other) const { return CompareTo(other) < 0; }
};

} // namespace Quenmar
