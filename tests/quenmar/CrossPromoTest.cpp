// Cross-promotion against a scripted loopback backend: the campaign list, the installed-game filter,
// the image cache, rotation, the sheet's frames on the button, reports, store links, and what a dead or
// hostile backend leaves on screen.
#include "support/quenmar/FakeBackend.h"
#include "support/quenmar/SheetPng.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "quenmar/GameInfo.h"
#include "quenmar/sdk/CrossPromo.h"
#include "quenmar/sdk/CrossPromoButton.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/Utils.h"

#include <fstream>

using namespace Quenmar;
using TestSupport::BackendFixture;
using TestSupport::LogCapture;
using TestSupport::Reply;

namespace {

// Relative path of the campaign list. The tests script answers under it and also look up recorded
// requests by it, so a changed endpoint needs changing here once.
constexpr const char* LIST = "player/promo/fetch/v2";

// Gives the raw bytes of a file. A file that cannot be opened yields an empty string instead of an
// error, so a missing cache file shows up as a failed comparison with the sheet.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Drives a real CrossPromo component against the loopback backend. SetUp builds the tracker and
// the promo, Fetch runs one list check to its end, and MakeButton supplies a target that
// UpdateButton fills. The tests then look at the promo's data, the cache files, the tracking queue
// and the requests the backend recorded.
class CrossPromotion : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        // The packaged default campaign, as shipped.
        WriteContent("cp_def.bin", ReadFile(std::filesystem::path(TALL_TEST_CONTENT_DIR) / "cp_def.bin"));
        WriteContent("cp_def_img.bin",
                     ReadFile(std::filesystem::path(TALL_TEST_CONTENT_DIR) / "cp_def_img.bin"));
        // At 1024 x 512 with cells of 256 the sheet holds 4 columns and 2 rows, eight frames. This
        // agrees with the "256x256" resolution that Campaign writes, and the frame test relies on
        // both.
        sheet = TestSupport::SheetPng(1024, 512, 256);
        backend.Default("img/a.png", Reply{Reply::Kind::ANSWER, 200, sheet, "image/png"});
        backend.Default("img/b.png", Reply{Reply::Kind::ANSWER, 200, sheet, "image/png"});
        backend.Default("img/c.png", Reply{Reply::Kind::ANSWER, 200, sheet, "image/png"});
        backend.Default("ping/impression", Reply::Ok(""));
        backend.Default("ping/click", Reply::Ok(""));
        backend.Default("tracking/xpromo", Reply::Ok("{}"));
        // The list request carries the QMUID, so the device is initialised before a test can
        // fetch.
        DeviceInfo::Instance().Init();
        tracking = rt().CreateObject("Tracking")->AddComponent<TrackingManager>();
        MakePromo();
    }
    // Kept apart from SetUp because two tests destroy the component and build it again to imitate
    // a new start. The default campaign is loaded to the end here, so it is in place before a
    // Fetch. A failed ASSERT leaves just this helper, not the calling test.
    void MakePromo() {
        promo = rt().CreateObject("CrossPromo")->AddComponent<CrossPromo>();
        ASSERT_TRUE(RunToEnd(CrossPromo::LoadDefaultData()));
    }
    // Builds one list entry by plain concatenation without escaping, so the arguments must not
    // contain quotes or backslashes. Campaign("3", "com.studio.c", "c.png") is named "Game 3" and
    // its pings end in "?c=3". An empty image gives an empty imageLink, not a link to the image
    // folder.
    std::string Campaign(const std::string& id, const std::string& bundle, const std::string& image) const {
        return R"({"imageLink":")" + (image.empty() ? "" : backend.Url("img/" + image)) +
               R"(","clickedLink":")" + backend.Url("ping/click") + "?c=" + id + R"(","name":"Game )" + id +
               R"(","impressionLink":")" + backend.Url("ping/impression") + "?c=" + id +
               R"(","campaignId":")" + id + R"(","bundleId":")" + bundle +
               R"(","appId":"55","resolution":"256x256"})";
    }
    void Fetch() {
        CrossPromo::CheckCrossPromoLink(info);
        // The end of checking says nothing about success: a failed download ends it too. Tests
        // therefore inspect the data or the textures afterwards. The cap of 600 frames turns a
        // hanging check into a failure.
        ASSERT_TRUE(FramesUntil([&] { return !promo->IsChecking(); }, 600));
    }
    CrossPromoButton* MakeButton() {
        Engine::SceneObject* root = rt().CreateObject("Button");
        root->SetActive(false); // filled by the test, not by being shown
        Engine::SceneObject* picture = rt().CreateObject("Picture", &root->GetTransform());
        Engine::SceneObject* label = rt().CreateObject("Name", &root->GetTransform());
        auto* image = picture->AddComponent<Engine::RawImage>();
        auto* text = label->AddComponent<Engine::Text>();
        auto* button = root->AddComponent<CrossPromoButton>();
        // Must be cleared, and both references set, before the root becomes active. Otherwise
        // activation could fill the button by itself and disturb the rotation and the impression
        // counts, which assume that UpdateButton is the one trigger.
        button->updateOnEnable = false;
        button->image = image;
        button->gameName = text;
        root->SetActive(true);
        return button;
    }
    GameInfo info;
    // PNG bytes served for the three image paths, kept so that the cache files can be compared
    // with what was sent.
    std::string sheet;
    TrackingManager* tracking = nullptr;
    // Not owned by the fixture. After a test destroys the component, this pointer is unusable
    // until MakePromo assigns it again.
    CrossPromo* promo = nullptr;
};

} // namespace

TEST_F(CrossPromotion, InstalledGamesAreDroppedAndTheRestTakeTurnsOnTheButton) {
    // Has to be stored before Fetch, because installed games are filtered out while the list is
    // processed, not when a button is filled.
    OfflineData::SetString(GameApplicationAndroid::INSTALLED_SETTING, "com.studio.b");
    backend.Default(LIST, Reply::Ok("[" + Campaign("1", "com.studio.a", "a.png") + "," +
                                    Campaign("2", "com.studio.b", "b.png") + "," +
                                    Campaign("3", "com.studio.c", "c.png") + "]"));
    Fetch();
    auto requests = backend.Requests(LIST);
    ASSERT_EQ(requests.size(), 1u);
    // The whole body is compared as text, so field order matters here as well as the values.
    EXPECT_EQ(requests[0].body, R"({"qmUid":")" + DeviceInfo::Instance().QMUID() +
                                    R"(","platform":"Android","bundleId":"com.quenmar.tallorder"})");
    ASSERT_EQ(promo->GetData().size(), 2u);
    EXPECT_EQ(ReadFile(CrossPromo::CacheFile(0)), sheet);
    // Cache files are numbered by position after filtering: campaign 3 is third in the answer but
    // second among those kept, so its picture lands in slot 1.
    EXPECT_EQ(ReadFile(CrossPromo::CacheFile(1)), sheet);
    EXPECT_EQ(CrossPromo::CacheFile(1).filename(), "data1.bin");
    // The filter runs before the downloads, so the dropped campaign costs no image request.
    EXPECT_EQ(backend.Count("img/b.png"), 0u);

    CrossPromoButton* button = MakeButton();
    std::vector<std::string> shown;
    // Four updates over two campaigns go round twice, which shows both the step from one to the
    // next and the wrap to the first.
    for (int i = 0; i < 4; ++i) {
        promo->UpdateButton(button);
        shown.push_back(button->gameName.Get()->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Game 1", "Game 3", "Game 1", "Game 3"}));
    // Each showing is an impression: a cross-promotion event and a ping.
    ASSERT_EQ(tracking->GetXPromoQueue().size(), 4u);
    // Entry 1 is the second showing, which is campaign 3, so the value is the campaign id and not
    // the index.
    EXPECT_EQ(tracking->GetXPromoQueue()[1].event.eventName, "impression_cross_promo");
    EXPECT_EQ(tracking->GetXPromoQueue()[1].event.value, "3");
    // The events are queued at once, but the pings travel over the network and need frames to
    // arrive.
    ASSERT_TRUE(FramesUntil([&] { return backend.Count("ping/impression") == 4; }, 120));
}

TEST_F(CrossPromotion, TheSheetPlaysItsFramesLeftToRightTopToBottomAtTwentyASecond) {
    backend.Default(LIST, Reply::Ok("[" + Campaign("1", "com.studio.a", "a.png") + "]"));
    Fetch();
    // 1024 / 256 gives 4 columns and 512 / 256 gives 2 rows.
    ASSERT_EQ(promo->GetGridSize(0), (Engine::Vector2{4, 2}));
    CrossPromoButton* button = MakeButton();
    promo->UpdateButton(button);
    Engine::RawImage* image = button->image.Get();
    EXPECT_EQ(button->GetScale(), (Engine::Vector2{0.25f, 0.5f}));
    // The rectangle is x, y, width, height with y counted from the bottom, so the first frame, in
    // the top row, starts at y 0.5.
    EXPECT_EQ(image->uvRect, (Engine::Vector4{0, 0.5f, 0.25f, 0.5f}));
    // Seeded with the frame before any step, so that frames[i] is the frame after i steps, at i /
    // 60 seconds.
    std::vector<int> frames{0};
    for (int i = 0; i < 40; ++i) {
        Step();
        frames.push_back(button->GetFrame());
        if (button->GetFrame() == 5) {
            // Frame 5 lies in column 5 % 4 = 1 and row 5 / 4 = 1 from the top, hence x 0.25 and y
            // 0. It first comes up after 15 steps, well within the 40 taken.
            EXPECT_EQ(image->uvRect, (Engine::Vector4{0.25f, 0, 0.25f, 0.5f}));
        }
    }
    // A frame lasts three steps. The sampled steps 2, 4, 13 and 31 are not multiples of three, so
    // none sits on a frame change where rounding could tip the result. Step 31 gives 31 / 3 = 10,
    // and 10 % 8 = 2.
    EXPECT_EQ(frames[2], 0);  // 0.033 s
    EXPECT_EQ(frames[4], 1);  // 0.067 s
    EXPECT_EQ(frames[13], 4); // 0.217 s
    EXPECT_EQ(frames[31], 2); // 0.517 s: ten frames on, two past the end of the sheet
}

TEST_F(CrossPromotion, CellSizesComeFromTheResolutionAndZeroNeverDivides) {
    struct Case {
        const char* resolution;
        int cell;
    };
    // A lone number is accepted, and "128x64" gives 128. Zero, negative, non-numeric, empty and
    // too large values give 256, so the division of the sheet by the cell size has a positive
    // divisor in these cases.
    for (Case c :
         {Case{"256x256", 256}, Case{"128x64", 128}, Case{"512", 512}, Case{"0x0", 256}, Case{"x", 256},
          Case{"-4x4", 256}, Case{"abc", 256}, Case{"", 256}, Case{"99999999999x1", 256}}) {
        SCOPED_TRACE(c.resolution);
        EXPECT_EQ(CrossPromo::CellSizeOf(c.resolution), c.cell);
    }
    // A sheet smaller than one cell has no grid: it shows whole and stays still.
    backend.Default(LIST, Reply::Ok("[" + Campaign("1", "com.studio.a", "a.png") + "]"));
    // 100 / 256 is 0 in whole numbers, which gives the empty grid expected below.
    backend.Default("img/a.png",
                    Reply{Reply::Kind::ANSWER, 200, TestSupport::SheetPng(100, 100, 100), "image/png"});
    Fetch();
    EXPECT_EQ(promo->GetGridSize(0), (Engine::Vector2{0, 0}));
    CrossPromoButton* button = MakeButton();
    promo->UpdateButton(button);
    // Ten steps would reach frame 3 on an animated sheet, so frame 0 afterwards shows that the
    // picture stands still.
    Step(10);
    EXPECT_EQ(button->GetFrame(), 0);
    EXPECT_EQ(button->image.Get()->uvRect, (Engine::Vector4{0, 0, 1, 1}));
}

TEST_F(CrossPromotion, ALaterStartWithTheBackendDownUsesTheStoredListAndCachedImages) {
    backend.Default(LIST, Reply::Ok("[" + Campaign("1", "com.studio.a", "a.png") + "]"));
    Fetch();
    ASSERT_TRUE(promo->HasTexture(0));
    // Drops the component with its in-memory list and textures, so what the next one shows must
    // come from storage. The Step after it lets the destruction finish before a new component is
    // made.
    rt().Destroy(&promo->GetSceneObject());
    Step();
    Backend::SetRunAddress(TestSupport::DEAD_BACKEND);
    // The stored list holds an absolute link to the loopback server, which the dead run address
    // does not affect. The image needs its own failure to prove that the cached file is used.
    backend.Default("img/a.png", Reply::Status(503));
    MakePromo();
    Fetch();
    ASSERT_EQ(promo->GetData().size(), 1u);
    EXPECT_TRUE(promo->HasTexture(0));
    EXPECT_EQ(promo->GetGameName(0), "Game 1");
}

TEST_F(CrossPromotion, GarbageDeadOrHostileAnswersFallBackToTheDefaultCampaign) {
    struct Case {
        const char* name;
        std::string list;
        std::string image;
        bool truncated = false;
        bool expectCampaign; // a campaign with a picture is shown (else the default)
    };
    // Must be an array, not a pointer: the data contains zero bytes, so its length has to come
    // from sizeof. Building the string from a pointer alone would stop at the first zero.
    static constexpr char HUGE_PNG[] =
        "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0";
    std::string big(HUGE_PNG, sizeof(HUGE_PNG) - 1); // a header claiming 100000 x 100000 pixels
    std::vector<Case> cases = {
        {"garbage list", "<html>", sheet, false, false},
        {"a list of the wrong shape", R"({"imageLink": 5})", sheet, false, false},
        {"garbage image", "[" + Campaign("1", "com.studio.a", "a.png") + "]", "GIF89a garbage", false, false},
        {"truncated image", "[" + Campaign("1", "com.studio.a", "a.png") + "]", sheet, true, false},
        {"an image claiming 100000 pixels a side", "[" + Campaign("1", "com.studio.a", "a.png") + "]", big,
         false, false},
        {"an image on plain http elsewhere",
         R"([{"imageLink":"http://images.example.org/a.png","name":"X","campaignId":"9","bundleId":"com.x"}])",
         sheet, false, false},
        {"a good one", "[" + Campaign("1", "com.studio.a", "a.png") + "]", sheet, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a stored list or cached pictures. Leftovers from another case
        // could otherwise stand in for the answer under test.
        OfflineData::ClearKey(CrossPromo::PROMO_SAVE);
        std::error_code ec;
        // With the error_code overload a file system error does not throw out of the test.
        std::filesystem::remove_all(Utils::PersistentPath(CrossPromo::PROMO_DIR), ec);
        backend.ClearScripts();
        backend.Script(LIST, {Reply::Ok(c.list)});
        backend.Script("img/a.png", {c.truncated ? Reply::Truncate(c.image)
                                                 : Reply{Reply::Kind::ANSWER, 200, c.image, "image/png"}});
        Fetch();
        CrossPromoButton* button = MakeButton();
        promo->UpdateButton(button);
        EXPECT_TRUE(button->HasContent());
        // Index -1 stands for the default campaign, and 0 is the first one of the fetched list.
        EXPECT_EQ(button->GetIndex(), c.expectCampaign ? 0 : -1);
        EXPECT_EQ(button->gameName.Get()->text, c.expectCampaign ? "Game 1" : "Block Hop");
        if (!c.expectCampaign) {
            // A rejected picture must not reach the cache, or a later start would load it from
            // there.
            EXPECT_FALSE(std::filesystem::exists(CrossPromo::CacheFile(0)));
        }
        rt().Destroy(&button->GetSceneObject());
        Step();
    }
    // With no default either, the button hides.
    rt().Destroy(&promo->GetSceneObject());
    Step();
    // Emptied before MakePromo, since that is where the default picture is read. No Fetch follows,
    // so the good campaign from the last case does not fill the gap.
    WriteContent("cp_def_img.bin", "");
    MakePromo();
    CrossPromoButton* button = MakeButton();
    promo->UpdateButton(button);
    EXPECT_FALSE(button->HasContent());
}

TEST_F(CrossPromotion, ACampaignWithoutImageLinkNeverShowsThePictureCachedForAnother) {
    backend.Default(LIST, Reply::Ok("[" + Campaign("1", "com.studio.a", "a.png") + "]"));
    Fetch();
    ASSERT_TRUE(promo->HasTexture(0));
    // The new campaign takes the same position 0, and so the same cache slot, as the one whose
    // picture was just stored. Going by the slot alone would show campaign 1's picture for
    // campaign 2.
    backend.Default(LIST, Reply::Ok("[" + Campaign("2", "com.studio.b", "") + "]"));
    Fetch();
    EXPECT_FALSE(promo->HasTexture(0));
    CrossPromoButton* button = MakeButton();
    promo->UpdateButton(button);
    EXPECT_EQ(button->GetIndex(), -1);
}

TEST_F(CrossPromotion, ATapReportsTheClickAndOpensTheStorePageWithTheReferrer) {
    backend.Default(LIST, Reply::Ok("[" + Campaign("42", "com.studio.a", "a.png") + "]"));
    Fetch();
    CrossPromoButton* button = MakeButton();
    promo->UpdateButton(button);
    button->OnButtonPressed();
    // Entry 0 is the impression from UpdateButton and entry 1 is the click.
    ASSERT_EQ(tracking->GetXPromoQueue().size(), 2u);
    EXPECT_EQ(tracking->GetXPromoQueue()[1].event.eventName, "clicked_cross_promo");
    EXPECT_EQ(tracking->GetXPromoQueue()[1].event.value, "42");
    ASSERT_TRUE(FramesUntil([&] { return backend.Count("ping/click") == 1; }, 120));
    // The referrer is encoded twice: "=" becomes "%3D", and its percent sign then becomes "%25",
    // which gives "%253D".
    EXPECT_EQ(GameApplication::GetImpl()->GetOpenedURLs().back(),
              "market://details?id=com.studio.a&referrer=campaign_id%253D42");

    // The default campaign reports nothing but still opens its page.
    promo->OnCrossPromoTap(-1);
    // Still two entries from the first tap, so tapping the default added neither an impression nor
    // a click.
    EXPECT_EQ(tracking->GetXPromoQueue().size(), 2u);
    EXPECT_EQ(GameApplication::GetImpl()->GetOpenedURLs().back(), "market://details?id=com.quenmar.blockhop");
}

// Sets just the three ids and leaves the other fields at their defaults. All three parameters are
// strings, so swapped arguments would compile without complaint; the order is campaign, bundle,
// app.
CrossPromoResponse Ids(std::string campaignId, std::string bundleId, std::string appId) {
    CrossPromoResponse campaign;
    campaign.campaignId = std::move(campaignId);
    campaign.bundleId = std::move(bundleId);
    campaign.appId = std::move(appId);
    return campaign;
}

TEST_F(CrossPromotion, StoreLinksTakeOnlyWellFormedIds) {
    struct Case {
        CrossPromoResponse campaign;
        RuntimePlatform platform;
        const char* link;
    };
    // Android links are built from the bundle id and iOS links from the app id, and a malformed or
    // empty one gives an empty link. The campaign id is free text and is encoded instead: "a&b=c"
    // becomes "a%26b%3Dc", then "a%2526b%253Dc". When it is empty, the referrer is left out
    // altogether.
    const Case cases[] = {
        {Ids("7", "com.a.b", ""), RuntimePlatform::ANDROID,
         "market://details?id=com.a.b&referrer=campaign_id%253D7"},
        {Ids("a&b=c", "com.a.b", ""), RuntimePlatform::ANDROID,
         "market://details?id=com.a.b&referrer=campaign_id%253Da%2526b%253Dc"},
        {Ids("", "com.a.b", ""), RuntimePlatform::ANDROID, "market://details?id=com.a.b"},
        {Ids("", "com.a.b&id=evil", ""), RuntimePlatform::ANDROID, ""},
        {Ids("", "", ""), RuntimePlatform::ANDROID, ""},
        {Ids("", "", "12345"), RuntimePlatform::IOS, "https://apps.apple.com/app/id12345"},
        {Ids("", "", "12/../x"), RuntimePlatform::IOS, ""},
        {Ids("", "com.a.b", "1"), RuntimePlatform::EDITOR, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrossPromo::StoreLink(c.campaign, c.platform), c.link)
            << c.campaign.bundleId << c.campaign.appId;
}
