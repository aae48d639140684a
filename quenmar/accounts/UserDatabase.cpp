/*
 * Keeps one progress record in memory, mirrors it to the stored settings and, once it belongs to
 * an account, to the database under path/uid. Init has to run first, because it creates the record
 * the other methods dereference. saveUid steers the writes: while it is empty a change stays
 * local, afterwards it is uploaded as well. PullData only fills remoteData; one of the New, Merge
 * or Force methods then settles which copy wins and whose record it is.
 */
#include "quenmar/accounts/UserDatabase.h"

#include "quenmar/accounts/AccountManager.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"

namespace Quenmar {

FirebaseUserDatabase::FirebaseUserDatabase(std::unique_ptr<FirebaseUserData> proto)
    : prototype(proto ? std::move(proto) : std::make_unique<FirebaseUserData>()) {}

void FirebaseUserDatabase::Init(AccountManager& m, const std::string& p) {
    manager = &m;
    path = p;
    data = prototype->MakeEmpty();
    std::string stored = OfflineData::GetString(DATA_KEY, "");
    // An empty setting becomes a failure without being parsed, so a first run takes the
    // fresh-record branch but skips the damage report.
    Engine::Result<Engine::Json> parsed =
        stored.empty() ? Engine::Result<Engine::Json>(Engine::Failure{""}) : Engine::ParseJson(stored);
    if (parsed && parsed.Value().is_object()) {
        data->FromJson(parsed.Value());
    } else {
        // A damaged record is kept beside the key before a fresh one takes its place.
        if (!stored.empty()) {
            Logger::Error("user_data is damaged (" + parsed.Error() + "); kept as user_data_damaged");
            OfflineData::SetString(std::string(DATA_KEY) + "_damaged", stored);
        }
        data->Reset();
        SaveLocal();
    }
    saveUid = OfflineData::GetString(DATA_ID_KEY, "");
}

void FirebaseUserDatabase::SaveLocal() {
    OfflineData::SetString(DATA_KEY, Engine::DumpJson(data->ToJson()));
    OfflineData::SetString(DATA_ID_KEY, saveUid);
}

void FirebaseUserDatabase::MarkUserDataChanged() {
    data->version += 1;
    if (saveUid.empty())
        SaveLocal();
    else
        PushData(true);
}

void FirebaseUserDatabase::PushData(bool saveLocal) {
    if (saveLocal) SaveLocal();
    // Until an account id is set and Init has supplied the manager, the call ends after the local
    // save.
    if (!saveUid.empty() && manager) manager->GetDatabase().Set(path + "/" + saveUid, data->ToJson());
}

void FirebaseUserDatabase::PullData(DatabaseClient& database, const std::string& userId,
                                    std::function<void()> onFinished) {
    // The answer may come after this object is gone; the weak pointer has then expired and the
    // callback returns before touching a member.
    std::weak_ptr<bool> live = alive;
    database.Get(path + "/" + userId, [this, live, onFinished = std::move(onFinished)](DatabaseResult r) {
        if (live.expired()) return;
        // The previous answer is dropped first, so after a failed or empty pull HasRemoteData is
        // false. onFinished still runs in those cases.
        remoteData.reset();
        if (!r.ok) {
            Logger::Warning("Database error :" + r.error);
        } else if (r.value.is_object()) {
            remoteData = prototype->MakeEmpty();
            remoteData->FromJson(r.value);
        }
        if (onFinished) onFinished();
    });
}

void FirebaseUserDatabase::NewRemoteData(const std::string& userId) {
    if (saveUid.empty()) {
        // The id is set before PushData, which builds the database path from it.
        saveUid = userId;
        PushData(true);
    } else if (saveUid == userId) {
        PushData(false);
    } else {
        saveUid = userId;
        // The local record belongs to a different account, so it is emptied rather than carried
        // over into the new one.
        data->Reset();
        PushData(true);
    }
}

void FirebaseUserDatabase::MergeRemoteData(const std::string& userId) {
    // Merging is only for two copies of the same account's record; for another account the remote
    // copy replaces the local one.
    if (saveUid != userId) {
        saveUid = userId;
        if (remoteData) data->Copy(*remoteData);
        SaveLocal();
    } else if (data->Merge(remoteData.get())) {
        SaveLocal();
    } else {
        PushData(false);
    }
}

void FirebaseUserDatabase::ForceLocalData(const std::string& userId) {
    saveUid = userId;
    PushData(true);
}

void FirebaseUserDatabase::ForceRemoteData(const std::string& userId) {
    saveUid = userId;
    if (remoteData) data->Copy(*remoteData);
    SaveLocal();
}

} // namespace Quenmar
