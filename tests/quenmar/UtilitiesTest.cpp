/*
 * Exercises the utility layer: stored settings, logging, time and date text, vector and container
 * helpers, JSON arrays, files, a download sink and a state stack. Tests that need settings, the
 * data folder or scene objects run on QuenmarFixture, while the pure helpers run as plain tests.
 * Log output is read back through LogCapture. The state tests share one journal that the states'
 * hooks append to, so a single vector comparison checks the order of calls across several states.
 */
#include "support/quenmar/QuenmarFixture.h"

#include "engine/data/Json.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/utilities/JsonHelper.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/StateMachine.h"
#include "quenmar/utilities/ToFileDownloadHandler.h"
#include "quenmar/utilities/Utils.h"

using namespace Quenmar;
using TestSupport::LogCapture;
using TestSupport::QuenmarFixture;

namespace {

// Sample record for the JSON and serialization tests. The macro below lists x before label, and
// the expected JSON texts depend on that order.
struct Point {
    int x = 0;
    std::string label;
};
ENGINE_JSON_RECORD(Point, x, label)

} // namespace

class OfflineDataTest : public QuenmarFixture {};

TEST_F(OfflineDataTest, BooleansAreTheIntegersOneAndZero) {
    OfflineData::SetBool("flag", true);
    EXPECT_EQ(OfflineData::GetInt("flag"), 1);
    // A stored 2 reads as false although the default passed in is true: the default stands in for
    // a missing key, not for a stored value other than 1.
    OfflineData::SetInt("two", 2);
    EXPECT_FALSE(OfflineData::GetBool("two", true));
    EXPECT_TRUE(OfflineData::GetBool("missing", true));
    EXPECT_FALSE(OfflineData::GetBool("missing"));
}

TEST_F(OfflineDataTest, EmptyKeysAreRefusedByWritersAndDefaultedByReaders) {
    LogCapture logs;
    OfflineData::SetFloat("", 1);
    OfflineData::SetInt("", 1);
    OfflineData::SetString("", "x");
    OfflineData::SetBool("", true);
    EXPECT_TRUE(logs.Contains("QuenmarOfflineData - SetFloat: Key can't null"));
    EXPECT_TRUE(logs.Contains("QuenmarOfflineData - SetString: Key can't null"));
    // One error for each of the four writers. The count also covers SetInt and SetBool, whose
    // messages are not compared by text; a SetBool that complained and then passed the key on to
    // SetInt would make it five.
    EXPECT_EQ(logs.errors.size(), 4u);
    EXPECT_FALSE(OfflineData::ContainsKey(""));
    EXPECT_EQ(OfflineData::GetString("", "fallback"), "fallback");
    EXPECT_EQ(OfflineData::GetFloat("", 2.5f), 2.5f);
}

class LoggerTest : public QuenmarFixture {};

TEST_F(LoggerTest, InfoFollowsTheSwitchAndErrorsCarryTheDeviceStamp) {
    LogCapture logs;
    Logger::EnableLog = false;
    Logger::Info("hidden");
    Logger::Warning("hidden too");
    // Logged before DeviceInfo is initialised, so the line has the default tag and no device
    // stamp. Keep the order Error, Init, Error, since it is what shows both forms.
    Logger::Error("before identity");
    // Important and Error are written while EnableLog is false; the switch holds back Info and
    // Warning.
    Logger::Important("note");
    DeviceInfo::Instance().Init(); // the desktop adapter: QMUID "EDITOR"
    Logger::Error("after identity", "[Tag]");
    // Contains matches part of a message, so this check covers "hidden too" as well.
    EXPECT_FALSE(logs.Contains("hidden"));
    EXPECT_TRUE(logs.Contains("[Quenmar]before identity"));
    EXPECT_TRUE(logs.Contains("[Quenmar]note"));
    EXPECT_TRUE(logs.Contains("[Tag][EDITOR]after identity"));
    Logger::EnableLog = true;
    Logger::Info("shown", "[X]");
    EXPECT_TRUE(logs.Contains("[X]shown"));
}

TEST(UtilsText, TimeStringsAndTwoDigits) {
    // Fractions of a second are cut off, not rounded: 59.9 stays 0:59. Hours appear from 3600 on
    // and do not wrap at a day: 90061 is 25 * 3600 + 61, hence 25:01:01.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"},       {59.9, "0:59"},    {75, "1:15"},      {600, "10:00"},
                 {3599.5, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {90061, "25:01:01"}};
    for (const Case& c : cases)
        EXPECT_EQ(Utils::GetTimeString(c.seconds), c.text) << c.seconds;
    // Two digits is a minimum width: 7 is padded with a zero, while 123 is not cut.
    EXPECT_EQ(Utils::getTwoDigits(7), "07");
    EXPECT_EQ(Utils::getTwoDigits(42), "42");
    EXPECT_EQ(Utils::getTwoDigits(123), "123");
}

TEST(UtilsText, DatesFormatAndParseExactly) {
    // The timestamp counts seconds since 1970 and is read as UTC, so the result does not depend on
    // the machine's time zone. The quarter second does not show in the text.
    DateTime time = Utils::ConvertTimestampToDateTime(1700000000.25);
    EXPECT_EQ(Utils::ConvertDateTimeToString(time), "11/14/2023 22:13:20");
    EXPECT_EQ(Utils::ConvertDateTimeToShortDateString(time), "11/14/2023");
    DateTime parsed;
    ASSERT_TRUE(Utils::TryParseDateTimeExact("11/14/2023 22:13:20", parsed));
    EXPECT_EQ(Utils::ConvertDateTimeToString(parsed), "11/14/2023 22:13:20");
    // Each entry breaks one thing: empty text, no time, month 13, 30 February, hour 24, a trailing
    // space, a month of one digit. Impossible dates must fail rather than roll over into the next
    // month.
    for (const char* bad : {"", "11/14/2023", "13/01/2023 00:00:00", "02/30/2024 00:00:00",
                            "11/14/2023 24:00:00", "11/14/2023 22:13:20 ", "1/14/2023 22:13:20"})
        EXPECT_FALSE(Utils::TryParseDateTimeExact(bad, parsed)) << bad;
    ASSERT_TRUE(Utils::TryParseShortDateString("02/29/2024", parsed));
    EXPECT_FALSE(Utils::TryParseShortDateString("02/29/2023", parsed));
}

TEST(UtilsMath, MiddlePointHalvesTowardsTheFirstPointAndAlwaysEnds) {
    Engine::Vector3 a{0, 0, 0}, b{8, 0, 0};
    EXPECT_EQ(Utils::getMiddlePoint(a, b).x, 4);
    // The midpoint moves from 4 to 2 to 1, the first one within 1.5 of a.
    EXPECT_EQ(Utils::getMiddlePointWithLengh(a, b, 1.5f).x, 1);
    // One halving takes place even though b, at distance 8, is already within 10.
    EXPECT_EQ(Utils::getMiddlePointWithLengh(a, b, 10).x, 4);
    // No point lies closer than a negative length; the halving still stops.
    EXPECT_LE(Utils::getMiddlePointWithLengh(a, b, -1).x, 1e-6f);
}

TEST(UtilsCollections, SwapAndMerge) {
    std::vector<int> list{1, 2, 3};
    // The swap works on the list itself as well as returning it, which the next check of list
    // relies on.
    EXPECT_EQ(Utils::SwapIList(list, 0, 2), (std::vector<int>{3, 2, 1}));
    Utils::Swap(list, 0, 9); // out of range: nothing happens
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
    std::map<std::string, int> map{{"a", 1}, {"b", 2}};
    // The second map wins on a shared key: b goes from 2 to 5, c is added and a stays.
    Utils::MergeDictionary(map, {{"b", 5}, {"c", 6}});
    EXPECT_EQ(map, (std::map<std::string, int>{{"a", 1}, {"b", 5}, {"c", 6}}));
}

TEST(JsonHelperTest, ArraysGoThroughTheWrapperAndComeBackCompact) {
    EXPECT_EQ(JsonHelper::getString(std::vector<Point>{}), "[]");
    EXPECT_EQ(JsonHelper::getString(std::vector<Point>{{1, "a"}}), R"([{"x":1,"label":"a"}])");
    EXPECT_EQ(JsonHelper::getString(std::vector<Point>{{1, "a"}, {2, "b"}}),
              R"([{"x":1,"label":"a"},{"x":2,"label":"b"}])");
    auto read = JsonHelper::getJsonArray<Point>(R"([{"x":3,"label":"c"}])");
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.Value().at(0).label, "c");
    // A top-level object and a text that breaks off both come back as a failed result, so callers
    // test Ok() before Value().
    EXPECT_FALSE(JsonHelper::getJsonArray<Point>("{\"x\":1}").Ok());
    EXPECT_FALSE(JsonHelper::getJsonArray<Point>("[1,").Ok());
}

class UtilsFiles : public QuenmarFixture {};

TEST_F(UtilsFiles, TextAndBytesOfMissingAndPresentFiles) {
    // A missing file gives empty text here, an empty optional for bytes and false for a delete.
    // Since an empty file also reads as empty text, only IsSaveFileExist tells the two apart.
    EXPECT_EQ(Utils::LoadPersistentTextFile("nothing.txt"), "");
    EXPECT_FALSE(Utils::LoadDataFile(DataFile("nothing.bin")).has_value());
    EXPECT_FALSE(Utils::DeleteSaveFile("nothing.txt"));
    ASSERT_TRUE(Utils::SavePersistentTextFile("hello", "note.txt"));
    EXPECT_TRUE(Utils::IsSaveFileExist("note.txt"));
    EXPECT_EQ(Utils::LoadPersistentTextFile("note.txt"), "hello");
    EXPECT_TRUE(Utils::DeleteSaveFile("note.txt"));
    EXPECT_FALSE(Utils::IsSaveFileExist("note.txt"));
}

TEST_F(UtilsFiles, SerializedRecordsRoundTripAndDamagedOnesFail) {
    ASSERT_TRUE(Utils::SaveFile(Point{7, "seven"}, "point.bin"));
    auto loaded = Utils::LoadFile<Point>("point.bin");
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    EXPECT_EQ(loaded.Value().x, 7);
    std::string bytes = ReadData("point.bin");
    // The damage is, in turn: no bytes at all, the last byte lost, the first six bytes
    // overwritten, and one byte too many. The last case means the reader must account for the
    // whole input and not stop after the record.
    for (std::string damaged :
         {std::string(), bytes.substr(0, bytes.size() - 1), "XXXXXX" + bytes.substr(6), bytes + "!"}) {
        EXPECT_FALSE(Utils::ConvertByteArrayToSerializeObject<Point>(damaged).Ok());
    }
    EXPECT_FALSE(Utils::LoadFile<Point>("missing.bin").Ok());
    // Intact bytes holding the wrong shape, the number 3 instead of a Point, must fail too.
    EXPECT_FALSE(
        Utils::ConvertByteArrayToSerializeObject<Point>(Utils::SerializeObject(Engine::Json(3))).Ok());
}

TEST_F(UtilsFiles, StreamingAssetsReadOnlyPlainContentPaths) {
    WriteContent("Data/readme.txt", "packaged");
    std::string text = "unset";
    std::optional<std::string> bytes;
    Engine::SceneObject* holder = rt().CreateObject("holder");
    auto* c = holder->AddComponent<Engine::Component>();
    // The result is checked with no frame in between, so the routine has to finish inside
    // StartRoutine.
    c->StartRoutine(Utils::GetStreamingAssetText("Data/readme.txt", [&](const std::string& t) { text = t; }));
    EXPECT_EQ(text, "packaged");
    c->StartRoutine(Utils::GetStreamingAssetText("../data/secret", [&](const std::string& t) { text = t; }));
    // text still held "packaged", so the empty value proves that a refused path calls back with
    // empty text instead of staying silent.
    EXPECT_EQ(text, "");
    c->StartRoutine(Utils::GetStreamingAssetData("Data/none.bin",
                                                 [&](const std::optional<std::string>& b) { bytes = b; }));
    EXPECT_FALSE(bytes.has_value());
}

TEST(ToFileDownloadHandlerTest, TheFileAppearsOnlyWhenComplete) {
    // The process id in the folder name keeps test runs going on at the same time apart.
    auto dir = std::filesystem::temp_directory_path() / ("tall-dl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto target = dir / "image.png";
    std::ofstream(target) << "old picture";
    {
        ToFileDownloadHandler handler(target);
        // A null buffer or a zero length is refused without ending the download: the next real
        // chunk is still accepted.
        EXPECT_FALSE(handler.ReceiveData(nullptr, 4));
        EXPECT_FALSE(handler.ReceiveData("abcd", 0));
        EXPECT_TRUE(handler.ReceiveData("new ", 4));
        // With no expected size there is nothing to divide by, so progress stays 0 after four
        // bytes.
        EXPECT_EQ(handler.GetProgress(), 0.0f);
        handler.Cancel();
        EXPECT_FALSE(handler.ReceiveData("more", 4));
    }
    // The cancelled handler is gone by now, and neither its chunk nor its cleanup has touched the
    // earlier file.
    EXPECT_EQ(Utils::LoadTextFile(target), "old picture");
    {
        ToFileDownloadHandler handler(target);
        handler.SetExpected(8);
        ASSERT_TRUE(handler.ReceiveData("new ", 4));
        EXPECT_FLOAT_EQ(handler.GetProgress(), 0.5f);
        ASSERT_TRUE(handler.ReceiveData("data", 4));
        // The bytes go to disk, so the in-memory data stays empty.
        EXPECT_TRUE(handler.GetData().empty());
        EXPECT_TRUE(handler.CompleteContent());
    }
    EXPECT_EQ(Utils::LoadTextFile(target), "new data");
    // The handler does not create the parent folder. Construction succeeds and the first chunk
    // reports the failure.
    ToFileDownloadHandler nowhere(dir / "missing-folder" / "x.png");
    EXPECT_FALSE(nowhere.ReceiveData("x", 1));
    std::filesystem::remove_all(dir);
}

namespace {

// Writes "name:hook" to a journal it does not own. The pointer must be set before a machine calls
// a hook, because Note uses it without a check.
class JournalState : public IState {
public:
    std::vector<std::string>* journal = nullptr;
    void onSuspend() override { Note("suspend"); }
    void onResume() override { Note("resume"); }
    void onEnter() override {
        Note("enter");
        IState::onEnter();
    }
    void onExit() override {
        Note("exit");
        IState::onExit();
    }
    void Note(const char* what) { journal->push_back(GetName() + ":" + what); }
};

} // namespace

class StateMachineTest : public QuenmarFixture {
protected:
    // Each state sits on its own scene object, whose name becomes the prefix of its journal
    // entries.
    JournalState* Make(const std::string& name) {
        auto* s = rt().CreateObject(name)->AddComponent<JournalState>();
        s->journal = &journal;
        return s;
    }
    std::vector<std::string> journal;
};

TEST_F(StateMachineTest, StackOperationsCallTheHooksInOrder) {
    auto* machine = rt().CreateObject("machine")->AddComponent<StateMachine>();
    machine->PopState(); // empty: nothing happens
    EXPECT_EQ(machine->CurrentState(), nullptr);
    JournalState *a = Make("a"), *b = Make("b"), *c = Make("c");
    Engine::SceneObject* screen = rt().CreateObject("screen");
    b->guiMain = screen;
    machine->PushState(a);
    machine->PushState(b);
    EXPECT_TRUE(screen->GetActiveSelf());
    machine->PopState();
    EXPECT_FALSE(screen->GetActiveSelf());
    // Passing false leaves out the suspend of the state below: the journal goes from a:resume
    // straight to b:enter.
    machine->PushState(b, false);
    // Replacing suspends and exits the top state b, then enters c; a, lower in the stack, hears
    // nothing.
    machine->ReplaceState(c);
    // Refreshing empties the stack from the top without suspends, c:exit then a:exit, before b
    // enters.
    machine->RefreshWithState(b);
    // Switching does suspend the top first: b:suspend, b:exit, a:enter. It leaves a as the sole
    // state.
    machine->SwitchState(a);
    EXPECT_EQ(machine->Count(), 1);
    EXPECT_EQ(machine->CurrentState(), a);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:enter", "a:suspend", "b:enter", "b:exit", "a:resume",
                                                 "b:enter", "b:suspend", "b:exit", "c:enter", "c:exit",
                                                 "a:exit", "b:enter", "b:suspend", "b:exit", "a:enter"}));
}
