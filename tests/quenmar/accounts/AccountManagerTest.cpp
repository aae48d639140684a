// Signing in, linking, the two conflict merges and signing out, as a screen would call the manager.
#include "support/quenmar/AccountsFixture.h"

#include <gtest/gtest.h>

using namespace Quenmar;
using Outcome = TestSupport::AccountsFixture::Outcome;

namespace {

class AccountManagerTest : public TestSupport::AccountsFixture {
protected:
    FirebaseUserData& Local() { return *manager->GetUserData<FirebaseUserData>(); }
    // Each mark raises the record's version by one, so the counts passed here are the version
    // numbers the tests compare. Settle lets the resulting work finish before anything is checked.
    void Progress(int changes) {
        for (int i = 0; i < changes; ++i)
            manager->MarkUserDataChanged();
        Settle();
    }
    // A record without "v" gives -1, which cannot be mistaken for a version the tests count up to.
    int ServerVersion(const std::string& uid) { return Tree()["users"][uid].value("v", -1); }
};

TEST_F(AccountManagerTest, FacebookSignInStoresTheStateAndAdoptsLocalProgress) {
    Identity(Providers::FACEBOOK, "fb-ann", "Ann");
    ASSERT_EQ(Login(SignInState::FACEBOOK), Outcome::SUCCESS);
    EXPECT_EQ(manager->GetSignInState(), SignInState::FACEBOOK);
    // The state is stored as a number, so renumbering the enum would change the meaning of
    // settings already saved.
    EXPECT_EQ(OfflineData::GetInt("sign_in_state"), 2);
    EXPECT_EQ(manager->GetUserDisplayName(), "Ann");
    std::string uid = manager->GetUserId();
    ASSERT_FALSE(uid.empty());
    EXPECT_EQ(OfflineData::GetString("user_data_id"), uid);
    // A separate index leads from the provider's own user id to the account id.
    EXPECT_EQ(Tree()["facebook-users"]["fb-ann"], uid);

    Progress(2);
    EXPECT_EQ(ServerVersion(uid), 2) << "a signed-in change is pushed at once";

    NewManager(); // a restart keeps the account
    EXPECT_EQ(manager->GetSignInState(), SignInState::FACEBOOK);
    EXPECT_EQ(manager->GetUserId(), uid);
}

TEST_F(AccountManagerTest, ACancelledOrFailedSignInEndsInFailureAndUnknown) {
    Identity(Providers::FACEBOOK, "fb-ann", "Ann");
    // Starting as a guest makes the UNKNOWN below meaningful: a cancelled sign-in drops the
    // earlier state instead of returning to it.
    manager->LoginGuest();
    Provider(Providers::FACEBOOK).ScriptNext(ScriptedOutcome::CANCEL);
    EXPECT_EQ(Login(SignInState::FACEBOOK), Outcome::FAILURE);
    EXPECT_EQ(manager->GetSignInState(), SignInState::UNKNOWN);

    // This failure comes one step later than the cancel: the provider has succeeded and the
    // account service turns the credential down, which the manager logs.
    services->auth.ScriptNextCall(ScriptedOutcome::FAIL);
    TestSupport::LogCapture log;
    EXPECT_EQ(Login(SignInState::FACEBOOK), Outcome::FAILURE);
    EXPECT_TRUE(log.Contains("SignInWithCredentialAsync encountered an error: "));
    EXPECT_FALSE(manager->HasLoggedIn());
    // The base strategy has no Apple sign-in.
    EXPECT_EQ(Login(SignInState::APPLE), Outcome::FAILURE);
}

TEST_F(AccountManagerTest, GuestLoginAndLogoutLeaveTheAccount) {
    Identity(Providers::FACEBOOK, "fb-ann", "Ann");
    ASSERT_EQ(Login(SignInState::FACEBOOK), Outcome::SUCCESS);
    ASSERT_EQ(Login(SignInState::GUEST), Outcome::SUCCESS);
    EXPECT_EQ(manager->GetSignInState(), SignInState::GUEST);
    EXPECT_EQ(manager->GetUserId(), "");
    // Becoming a guest also signs the provider out, not just the account.
    EXPECT_FALSE(Provider(Providers::FACEBOOK).IsSignedIn());

    ASSERT_EQ(Login(SignInState::FACEBOOK), Outcome::SUCCESS);
    manager->Logout();
    EXPECT_EQ(manager->GetSignInState(), SignInState::UNKNOWN);
    // Logging out must reach the auth service as well as the manager's own state; otherwise the
    // service would still hold a user.
    EXPECT_FALSE(services->auth.Instance("[DEFAULT]")->CurrentUser());
    EXPECT_EQ(manager->GetUserDisplayName(), "");
}

TEST_F(AccountManagerTest, LinkingAddsAProviderAndRefusesTheCurrentOne) {
    Identity(Providers::FACEBOOK, "fb-ann", "Ann");
    Identity(Providers::GOOGLE, "g-ann", "Ann G");
    EXPECT_EQ(Login(SignInState::GOOGLE, true), Outcome::FAILURE) << "nobody to link to";
    ASSERT_EQ(Login(SignInState::FACEBOOK), Outcome::SUCCESS);
    std::string uid = manager->GetUserId();
    // The provider the account is signed in with cannot be linked to it a second time.
    EXPECT_EQ(Login(SignInState::FACEBOOK, true), Outcome::FAILURE);
    ASSERT_EQ(Login(SignInState::GOOGLE, true), Outcome::SUCCESS);
    EXPECT_EQ(manager->GetSignInState(), SignInState::FACEBOOK) << "a link keeps the state";
    EXPECT_TRUE(services->auth.HoldsIdentity(uid, Providers::GOOGLE, "g-ann"));

    // Signing in with the linked provider reaches the same account.
    NewDevice();
    // The new device has no stored id to fall back on, so the same uid has to come from the auth
    // service's record of the link.
    ASSERT_EQ(Login(SignInState::GOOGLE), Outcome::SUCCESS);
    EXPECT_EQ(manager->GetUserId(), uid);
}

TEST_F(AccountManagerTest, AFailedLinkThatIsNoConflictIsAFailureNotAMerge) {
    Identity(Providers::FACEBOOK, "fb-ann", "Ann");
    Identity(Providers::GOOGLE, "g-new");
    ASSERT_EQ(Login(SignInState::FACEBOOK), Outcome::SUCCESS);
    // The link fails for a scripted reason, not because the identity belongs to another account.
    // The manager must tell the two apart: no user appears on the "Secondary" instance and no
    // conflict is left pending.
    services->auth.ScriptNextCall(ScriptedOutcome::FAIL);
    EXPECT_EQ(Login(SignInState::GOOGLE, true), Outcome::FAILURE);
    EXPECT_FALSE(services->auth.Instance("Secondary")->CurrentUser());
    EXPECT_EQ(manager->GetDataConflictType(), DataConflictType::NONE);
}

TEST_F(AccountManagerTest, LocalProgressMeetingAccountProgressAsksAndEitherSideCanWin) {
    Identity(Providers::FACEBOOK, "fb-ann", "Ann");
    ASSERT_EQ(Login(SignInState::FACEBOOK), Outcome::SUCCESS);
    std::string uid = manager->GetUserId();
    Progress(5);

    // In the first pass 2 local changes meet 5 on the server and the server's side wins, so both
    // hold 5; three more make 8. In the second pass 2 meets 8 and the local side wins, so both
    // hold 2. The answer decides, not the higher version.
    for (bool keepLocal : {false, true}) {
        SCOPED_TRACE(keepLocal ? "keep local" : "take the account's");
        NewDevice();
        Progress(2); // anonymous progress on the new device
        ASSERT_EQ(Login(SignInState::FACEBOOK), Outcome::MERGE);
        EXPECT_EQ(manager->GetDataConflictType(), DataConflictType::LOCAL_REMOTE);
        // The remote record exists from the conflict until the answer is carried out, after which
        // the pointer is null again, so callers must not keep it.
        ASSERT_NE(manager->GetRemoteUserData<FirebaseUserData>(), nullptr);
        manager->SetMergeResult(keepLocal);
        Settle();
        EXPECT_EQ(manager->GetDataConflictType(), DataConflictType::NONE);
        EXPECT_EQ(manager->GetRemoteUserData<FirebaseUserData>(), nullptr);
        EXPECT_EQ(Local().version, keepLocal ? 2 : 5);
        EXPECT_EQ(ServerVersion(uid), keepLocal ? 2 : 5);
        EXPECT_EQ(OfflineData::GetString("user_data_id"), uid);
        if (keepLocal) break;
        Progress(3); // back to 8 on the server
    }
    // With no anonymous progress the account's record simply comes down.
    NewDevice();
    ASSERT_EQ(Login(SignInState::FACEBOOK), Outcome::SUCCESS);
    // 2 is what the keep-local pass left on the server.
    EXPECT_EQ(Local().version, 2);
}

TEST_F(AccountManagerTest, ALinkedCredentialOfAnotherAccountAsksAndEitherAccountCanWin) {
    Identity(Providers::FACEBOOK, "fb-ann", "Ann");
    Identity(Providers::GOOGLE, "g-ann", "Ann G");
    ASSERT_EQ(Login(SignInState::FACEBOOK), Outcome::SUCCESS);
    std::string facebookAccount = manager->GetUserId();
    Progress(6);

    // Staying comes first because it leaves the Facebook account at version 6, which both passes
    // expect to meet. The switching pass ends by raising it to 7.
    for (bool keepCurrent : {true, false}) {
        SCOPED_TRACE(keepCurrent ? "stay" : "switch");
        NewDevice();
        ASSERT_EQ(Login(SignInState::GOOGLE), Outcome::SUCCESS);
        std::string googleAccount = manager->GetUserId();
        ASSERT_NE(googleAccount, facebookAccount);
        Progress(1);
        ASSERT_EQ(Login(SignInState::FACEBOOK, true), Outcome::MERGE);
        EXPECT_EQ(manager->GetDataConflictType(), DataConflictType::ACCOUNT_ACCOUNT);
        EXPECT_EQ(manager->GetRemoteUserData<FirebaseUserData>()->version, 6);
        EXPECT_EQ(manager->GetUserId(), googleAccount) << "the current account stays until the answer";

        manager->SetMergeResult(keepCurrent);
        Settle();
        // During the conflict the current account is on "[DEFAULT]" and the other one on
        // "Secondary". The answer signs out one of them, so after a switch the manager carries on
        // with the user of "Secondary".
        EXPECT_FALSE(services->auth.Instance(keepCurrent ? "Secondary" : "[DEFAULT]")->CurrentUser())
            << "the losing account is signed out";
        EXPECT_EQ(manager->GetDataConflictType(), DataConflictType::NONE);
        if (keepCurrent) {
            EXPECT_EQ(manager->GetUserId(), googleAccount);
            EXPECT_EQ(manager->GetSignInState(), SignInState::GOOGLE);
            // The Google account had one change on this device, and staying must not mix in the 6
            // from the other account.
            EXPECT_EQ(Local().version, 1);
        } else {
            EXPECT_EQ(manager->GetUserId(), facebookAccount);
            EXPECT_EQ(manager->GetSignInState(), SignInState::FACEBOOK);
            EXPECT_EQ(Local().version, 6);
            EXPECT_EQ(OfflineData::GetString("user_data_id"), facebookAccount);
            // One more change takes 6 to 7 on the server, which shows that pushes follow the
            // account switched to.
            Progress(1);
            EXPECT_EQ(ServerVersion(facebookAccount), 7) << "changes now go to the account switched to";
        }
    }
    manager->SetMergeResult(false); // no conflict pending: nothing happens
    EXPECT_EQ(manager->GetUserId(), facebookAccount);
}

TEST_F(AccountManagerTest, TheAppleNonceUsesItsAlphabetAndTheRequestCarriesItsHash) {
    std::string nonce = AccountManagerIosImpl::GenerateRandomNonce(40);
    EXPECT_EQ(nonce.size(), 40u);
    EXPECT_EQ(nonce.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._"),
              std::string::npos);
    // Two calls in a row must differ, since a repeated nonce would defeat its purpose.
    EXPECT_NE(nonce, AccountManagerIosImpl::GenerateRandomNonce(40));
    // The well-known SHA-256 digest of "abc", in lower-case hex.
    EXPECT_EQ(AccountManagerIosImpl::HashNonce("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    TestSupport::LogCapture log;
    // A length of zero yields empty text and a logged error rather than an exception.
    EXPECT_EQ(AccountManagerIosImpl::GenerateRandomNonce(0), "");
    EXPECT_TRUE(log.Contains("Expected nonce to have positive length"));

    // The base strategy refuses Apple sign-in, so the iOS one is put in place, and handed over to
    // the manager's ownership, before Init runs again.
    AccountManager::SetImpl(std::make_unique<AccountManagerIosImpl>());
    manager->Init();
    Identity(Providers::APPLE, "apple-ann", "Ann A");
    ASSERT_EQ(Login(SignInState::APPLE), Outcome::SUCCESS);
    // The name and the Apple user id are kept in settings of their own, apart from the account id.
    EXPECT_EQ(OfflineData::GetString("apple_display_name"), "Ann A");
    EXPECT_EQ(OfflineData::GetString("apple_user_id"), "apple-ann");
}

} // namespace
