// The store-build check on "rc/build" against a scripted loopback backend.
#include "support/quenmar/FakeBackend.h"

#include "quenmar/GameInfo.h"
#include "quenmar/sdk/NewVersionChecker.h"

using namespace Quenmar;
using TestSupport::BackendFixture;
using TestSupport::Reply;

using VersionCheck = BackendFixture;

// Each case gives a fresh checker one scripted answer while the running build is 41. Message "42"
// is checked and newer, "41" and "40" are checked but not newer. A message that is not a number,
// an empty one, broken JSON and the statuses 500 and 204 all leave the check undone.
TEST_F(VersionCheck, TheStoreBuildDecidesWhetherANewVersionIsOffered) {
    struct Case {
        Reply answer;
        bool checked;
        bool newer;
    };
    const Case cases[] = {
        {Reply::Ok(R"({"message":"42"})"), true, true},
        {Reply::Ok(R"({"message":"41"})"), true, false},
        {Reply::Ok(R"({"message":"40"})"), true, false},
        {Reply::Ok(R"({"message":"forty-two"})"), false, false},
        {Reply::Ok(R"({"message":""})"), false, false},
        {Reply::Ok("garbage"), false, false},
        {Reply::Status(500), false, false},
        {Reply::Status(204), false, false},
    };
    GameInfo info;
    info.buildNumber = "41";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.body + " / " + std::to_string(c.answer.status));
        NewVersionChecker* checker = rt().CreateObject("Checker")->AddComponent<NewVersionChecker>();
        // The backend's request count runs on across the cases, so each case compares with the
        // count it started from.
        size_t before = backend.Count("rc/build");
        // A case with a usable answer leaves the "43" reply below unrequested; it is dropped here
        // so that it cannot answer the next case.
        backend.ClearScripts();
        backend.Script("rc/build", {c.answer});
        checker->StartCheckingNewVersion(&info);
        EXPECT_TRUE(checker->IsChecking());
        ASSERT_TRUE(FramesUntil([&] { return !checker->IsChecking(); }, 300));
        EXPECT_EQ(checker->IsNewVersionChecked(), c.checked);
        EXPECT_EQ(checker->HasNewVersionOnStore(), c.newer);
        auto requests = backend.Requests("rc/build");
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().body, R"({"bundleId":"com.quenmar.tallorder","platform":"android"})");
        // A usable answer is not asked for again in this run; anything else is.
        backend.Script("rc/build", {Reply::Ok(R"({"message":"43"})")});
        // For "42" this second start sends nothing and the count stays at before + 1. For
        // "garbage" it asks again, reaches before + 2, and finds 43 newer than 41.
        checker->StartCheckingNewVersion(&info);
        ASSERT_TRUE(FramesUntil([&] { return !checker->IsChecking(); }, 300));
        EXPECT_EQ(backend.Count("rc/build"), before + (c.checked ? 1 : 2));
        if (!c.checked) {
            EXPECT_TRUE(checker->HasNewVersionOnStore());
        }
        checker->ResetChecker();
        EXPECT_FALSE(checker->HasNewVersionOnStore());
        rt().Destroy(&checker->GetSceneObject());
        Step();
    }
}
