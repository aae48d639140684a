// The account stand-in services in memory with a fixed signer key, an account manager over them, and the
// scripting a test needs: who each provider signs in, how the next provider screen or service call ends,
// a fake UTC clock, and frames run until the services' answers have come back to the main thread.
#pragma once

#include "support/quenmar/QuenmarFixture.h"

#include "quenmar/accounts/AccountManager.h"
#include "quenmar/utilities/OfflineData.h"

#include <functional>
#include <memory>
#include <string>

namespace TestSupport {

class AccountsFixture : public QuenmarFixture {
public:
    enum class Outcome { NONE, SUCCESS, FAILURE, MERGE };

protected:
    void SetUp() override {
        QuenmarFixture::SetUp();
        Quenmar::OfflineData::SetString(Quenmar::TokenSigner::KEY_SETTING, "test-signer-key");
        services = std::make_shared<Quenmar::AccountServices>(
            std::make_unique<Quenmar::MemoryDocumentStore>(), Quenmar::TokenSigner::FromSettings());
        NewManager();
    }
    void TearDown() override {
        services->WaitIdle();
        Quenmar::AccountManager::SetServices(nullptr);
        Quenmar::AccountManager::SetImpl(nullptr);
        Quenmar::AccountManager::SetUserDatabase(nullptr);
        QuenmarFixture::TearDown();
    }

    // A fresh manager (as after a restart) over the same services, with the Android strategy.
    void NewManager() {
        if (manager) {
            services->WaitIdle();
            rt().DestroyImmediate(&manager->GetSceneObject());
        }
        Quenmar::AccountManager::SetServices(services);
        Quenmar::AccountManager::SetImpl(std::make_unique<Quenmar::AccountManagerAndroidImpl>());
        Quenmar::AccountManager::SetUserDatabase(std::make_unique<Quenmar::FirebaseUserDatabase>());
        manager = rt().CreateObject("Accounts")->AddComponent<Quenmar::AccountManager>();
        manager->clock = [this] { return now; };
        manager->Init();
    }
    // Another device: nothing of this one's local progress, the same accounts and database.
    void NewDevice() {
        services->WaitIdle();
        for (const char* key : {"user_data", "user_data_id", "sign_in_state"})
            Quenmar::OfflineData::ClearKey(key);
        services->auth.Instance("[DEFAULT]")->SignOut();
        services->auth.Instance("Secondary")->SignOut();
        NewManager();
    }

    // Runs frames until `done` holds (the services answer between frames); false if it never does.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            services->WaitIdle();
            Step();
        }
        return done();
    }
    // Runs until the worker and the main-thread queue are both quiet.
    void Settle() {
        for (int i = 0; i < 50; ++i) {
            services->WaitIdle();
            if (manager->GetQueue()->Drain() == 0) {
                services->WaitIdle();
                if (manager->GetQueue()->Drain() == 0) return;
            }
        }
    }

    Quenmar::ProviderStandIn& Provider(const char* id) { return services->auth.Provider(id); }
    void Identity(const char* provider, const std::string& subject, const std::string& name = "",
                  std::vector<std::string> friends = {}) {
        Provider(provider).SetIdentity(Quenmar::ProviderIdentity{subject, name, "", std::move(friends)});
    }

    // Logs in or links and runs until a callback came; which one it was.
    Outcome Login(Quenmar::SignInState state, bool link = false) {
        Outcome got = Outcome::NONE;
        auto ok = [&] { got = Outcome::SUCCESS; };
        auto fail = [&] { got = Outcome::FAILURE; };
        auto merge = [&] { got = Outcome::MERGE; };
        if (link)
            manager->Link(state, false, ok, fail, merge);
        else
            manager->Login(state, false, ok, fail, merge);
        RunUntil([&] { return got != Outcome::NONE; });
        Settle();
        return got;
    }

    // The database tree as the service last saved it.
    Engine::Json Tree() {
        services->WaitIdle();
        return services->store->Load(Quenmar::RealtimeDatabase::DOCUMENT).Value();
    }

    std::shared_ptr<Quenmar::AccountServices> services;
    Quenmar::AccountManager* manager = nullptr;
    int64_t now = 1'000'000;
};

} // namespace TestSupport
