// The player's progress record kept with the account: the abstract store the account manager uses, and
// FirebaseUserDatabase, which keeps it under "users"/{uid} and caches it in the stored settings
// "user_data" and "user_data_id" so that it works offline and while anonymous.
#pragma once

#include "quenmar/accounts/AccountRecords.h"

#include <functional>
#include <memory>
#include <string>

namespace Quenmar {

class AccountManager;
class DatabaseClient;

class UserDatabase {
public:
    virtual ~UserDatabase() = default;
    virtual void Init(AccountManager& manager, const std::string& path) = 0;
    // The game calls this after each change of the record.
    virtual void MarkUserDataChanged() = 0;
    virtual FirebaseUserData* GetDataBase() = 0;
    virtual FirebaseUserData* GetRemoteDataBase() = 0;
    virtual bool HasAnonymousData() const = 0;
    virtual void ClearRemoteData() = 0;
    virtual bool HasRemoteData() const = 0;
    virtual void MergeRemoteData(const std::string& userId) = 0;
    virtual void NewRemoteData(const std::string& userId) = 0;
    virtual void ForceLocalData(const std::string& userId) = 0;
    virtual void ForceRemoteData(const std::string& userId) = 0;
    // Reads the account's record through `database`; `onFinished` runs on the main thread.
    virtual void PullData(DatabaseClient& database, const std::string& userId,
                          std::function<void()> onFinished) = 0;

    template <class T> T* GetData() { return dynamic_cast<T*>(GetDataBase()); }
    template <class T> T* GetRemoteData() { return dynamic_cast<T*>(GetRemoteDataBase()); }
};

class FirebaseUserDatabase : public UserDatabase {
public:
    static constexpr const char* DATA_KEY = "user_data";
    static constexpr const char* DATA_ID_KEY = "user_data_id";

    // `prototype` makes the game's own record type (the base record when null).
    explicit FirebaseUserDatabase(std::unique_ptr<FirebaseUserData> prototype = nullptr);

    void Init(AccountManager& manager, const std::string& path) override;
    void MarkUserDataChanged() override;
    FirebaseUserData* GetDataBase() override { return data.get(); }
    FirebaseUserData* GetRemoteDataBase() override { return remoteData.get(); }
    bool HasAnonymousData() const override { return saveUid.empty() && data && data->version > 0; }
    void ClearRemoteData() override { remoteData.reset(); }
    bool HasRemoteData() const override { return remoteData != nullptr; }
    void MergeRemoteData(const std::string& userId) override;
    void NewRemoteData(const std::string& userId) override;
    void ForceLocalData(const std::string& userId) override;
    void ForceRemoteData(const std::string& userId) override;
    void PullData(DatabaseClient& database, const std::string& userId,
                  std::function<void()> onFinished) override;

    const std::string& GetSaveUid() const { return saveUid; }

private:
    void PushData(bool saveLocal);
    void SaveLocal();

    std::unique_ptr<FirebaseUserData> prototype;
    AccountManager* manager = nullptr;
    std::string path;
    std::unique_ptr<FirebaseUserData> data;
    std::unique_ptr<FirebaseUserData> remoteData;
    std::string saveUid;
    // Survives the store's death while a pull is still answering.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Quenmar
