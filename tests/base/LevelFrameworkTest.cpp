/*
 * Runs the level and item base classes through one concrete pair, TestLevel and TestItem, on a
 * real runtime. The items write their callbacks into a journal owned by the fixture, and the tests
 * compare that journal, or the names in the level's item list, with the expected order. The usual
 * path is to make items, call BeginLevel, then drive passes by hand. The rule behind several tests
 * is that items may be added or deleted while a pass is running, and that a deleted one leaves the
 * list only later.
 */
#include "support/engine/RuntimeFixture.h"

#include "base/Level.h"

#include <map>

using namespace Engine;
using TestSupport::RuntimeFixture;

namespace {

// The level and item types name each other as template arguments, so one must be declared before
// either is defined.
class TestItem;
class TestLevel : public Base::LevelGeneric<TestLevel, TestItem> {
public:
    std::vector<std::string> received;
    // Keeps a copy, because the static token list is expected to be empty again once BeginLevel
    // returns.
    void LoadData(std::vector<std::string>& tokens, int) override { received = tokens; }
};

class TestItem : public Base::LevelItemGeneric<TestLevel, TestItem> {
public:
    std::vector<std::string>* journal = nullptr;
    std::function<void(TestItem&)> onUpdate;
    void Note(const char* what) {
        // A spawned item begins before the test can give it a journal, so a null journal is
        // skipped.
        if (journal) journal->push_back(GetName() + ":" + what);
    }
    void BeginLevel() override {
        // The base call comes first, so the note stands for a Begin whose base part is already
        // done.
        LevelItemGeneric::BeginLevel();
        Note("Begin");
    }
    void EndLevel() override {
        LevelItemGeneric::EndLevel();
        Note("End");
    }
    void UpdateLevel(float) override {
        Note("Update");
        // Runs after the note, so whatever the hook does, such as spawning, lands in the journal
        // behind this item's own Update.
        if (onUpdate) onUpdate(*this);
    }
    void FixedUpdateLevel(float) override { Note("Fixed"); }
    void LateUpdateLevel(float) override { Note("Late"); }
};

class LevelFramework : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Gives TestItem the type name that the JSON templates in the spawn tests refer to.
        rt().GetRegistry().RegisterComponent<TestItem>("Test.Item");
        rt().CreateScene("Level");
        level = rt().CreateObject("level")->AddComponent<TestLevel>();
    }
    TestItem* MakeItem(const std::string& name) {
        auto* item = rt().CreateObject(name)->AddComponent<TestItem>();
        item->journal = &journal;
        return item;
    }
    // One frame as the game controller drives it: update, a physics step, late update.
    void Pass() {
        level->UpdateLevel(1 / 60.0f);
        level->FixedUpdateLevel(0.02f);
        level->LateUpdateLevel(1 / 60.0f);
        // The engine frame comes last, so an object whose item was removed during this pass is
        // destroyed before Pass returns.
        Step();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        // A handle to a destroyed object yields null; it is listed rather than dropped so that a
        // stale entry shows up in the comparison.
        for (auto& h : level->levelItems) out.push_back(h.Get() ? h.Get()->GetName() : "<gone>");
        return out;
    }
    TestLevel* level;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(LevelFramework, BeginRegistersActiveItemsAndBeginsThemAtOnce) {
    MakeItem("a");
    TestItem* b = MakeItem("b");
    // Automatic registration passes over inactive objects, so b appears neither in the list nor in
    // the journal.
    b->GetSceneObject().SetActive(false);
    MakeItem("c");
    level->BeginLevel(false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Begin", "c:Begin"}));
    EXPECT_TRUE(level->processTouch);
    EXPECT_EQ(level->levelItems[0].Get()->GetLevel(), level);
}

TEST_F(LevelFramework, WithoutAutoAddOnlyRegisteredItemsTakePart) {
    MakeItem("a");
    TestItem* b = MakeItem("b");
    level->autoAddLevelItems = false;
    level->BeginLevel(false);
    // Added after BeginLevel, b still gets its Begin ahead of its first Update, while a was never
    // registered and writes nothing.
    level->AddItem(b);
    Pass();
    EXPECT_EQ(journal, (std::vector<std::string>{"b:Begin", "b:Update", "b:Fixed", "b:Late"}));
}

TEST_F(LevelFramework, DeleteDuringOwnUpdateIsRemovedOnTheNextPass) {
    TestItem* a = MakeItem("a");
    MakeItem("b");
    level->BeginLevel(false);
    a->onUpdate = [](TestItem& self) { self.Delete(); };
    // A handle, not the raw pointer, since the object is gone by the time it is checked.
    Handle<TestItem> ha = a;
    journal.clear();
    Pass();
    // Once deleted in its own Update, a gets no Fixed or Late in the same pass, but its End waits
    // for the next one. Its neighbour b loses no callback.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Update", "b:Update", "b:Fixed", "b:Late"}));
    journal.clear();
    Pass();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:End", "b:Update", "b:Fixed", "b:Late"}));
    EXPECT_FALSE(ha.Get());  // destroyed at the end of that frame
    EXPECT_EQ(Names(), (std::vector<std::string>{"b"}));
}

TEST_F(LevelFramework, SpawnDuringUpdateBeginsAtOnceAndUpdatesNextFrame) {
    WriteContent("Items/Spawned.json", R"({"name": "spawned", "components": [{"type": "Test.Item"}]})");
    TestItem* a = MakeItem("a");
    level->BeginLevel(false);
    bool spawned = false;
    a->onUpdate = [&](TestItem&) {
        // The hook fires on each update of a, so the flag limits it to one spawn.
        if (spawned) return;
        spawned = true;
        TestItem* s = level->SpawnItem("Items/Spawned", nullptr);
        // Inside a lambda this returns from the lambda only, which is enough to keep a null
        // pointer from being used below.
        ASSERT_TRUE(s);
        s->journal = &journal;
        journal.push_back("spawned");
    };
    journal.clear();
    level->UpdateLevel(1 / 60.0f);
    // No Begin shows up for the spawned item because it ran inside SpawnItem, before the journal
    // was attached. The running pass doesn't update the newcomer either.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Update", "spawned"}));
    journal.clear();
    level->UpdateLevel(1 / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Update", "spawned:Update"}));
}

TEST_F(LevelFramework, TwoDeletionsKeepTheOthersInOrder) {
    for (const char* n : {"a", "b", "c", "d", "e"}) MakeItem(n);
    level->BeginLevel(false);
    level->levelItems[1].Get()->Delete();
    // Both deletions are handled by one pass. Once b is gone the list is a, c, d, e and index 3
    // holds e, so removal by old indexes would take e and leave d.
    level->levelItems[3].Get()->Delete();
    Pass();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c", "e"}));
}

TEST_F(LevelFramework, EndLevelEndsEveryItemAndSkipsOnesAlreadyGoing) {
    TestItem* a = MakeItem("a");
    MakeItem("b");
    level->BeginLevel(false);
    a->Delete();
    level->Cleanup();  // destroys a's object at the end of the frame
    // Drops what BeginLevel and Cleanup wrote, leaving only the entries made by EndLevel.
    journal.clear();
    level->EndLevel(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:End"}));
    EXPECT_FALSE(level->processTouch);
}

TEST_F(LevelFramework, TokensSplitOnWhiteSpaceAndNeverSpanLines) {
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a\tb  c\n\nd", {"a", "b", "c", "d"}},
        {"  lead\r\ntrail  \r\n", {"lead", "trail"}},
        {"no\u00a0break\u3000wide", {"no", "break", "wide"}},  // non-breaking and ideographic spaces
        {"", {}},
        {"caf\u00e9 x", {"caf\u00e9", "x"}},
    };
    for (const Case& c : cases) {
        // The level's own reference has to go first, or the old text would still count as in use.
        level->data.reset();
        rt().GetResources().ReleaseUnused();  // so the rewritten file is read again
        WriteContent("Data/level.txt", c.text);
        level->data = rt().GetResources().LoadText("Data/level.txt");
        level->autoAddLevelItems = false;
        level->BeginLevel(false);
        EXPECT_EQ(level->received, c.tokens) << c.text;
        EXPECT_TRUE(TestLevel::tokens.empty());
    }
}

TEST_F(LevelFramework, GroupDrawsFollowHowOftenAPathWasRegistered) {
    WriteContent("Items/X.json", R"({"name": "x", "components": [{"type": "Test.Item"}]})");
    WriteContent("Items/Y.json", R"({"name": "y", "components": [{"type": "Test.Item"}]})");
    level->RegisterTemplateGroup("g", "Items/X");
    level->RegisterTemplateGroup("g", "Items/Y");
    // X now holds two of three entries, so about 400 of the 600 draws should give it.
    level->RegisterTemplateGroup("g", "Items/X");
    EXPECT_EQ(level->SpawnRandomGroupItem("nothing", nullptr), nullptr);
    // The fixed seed repeats the same draws on each run. The tolerance of 0.06 accepts 364 to 436
    // draws of x, about three standard deviations either way.
    Random::InitState(7);
    std::map<std::string, int> counts;
    for (int i = 0; i < 600; ++i) counts[level->SpawnRandomGroupItem("g", nullptr)->GetName()]++;
    EXPECT_NEAR(counts["x"] / 600.0, 2.0 / 3.0, 0.06);
    EXPECT_EQ(counts["x"] + counts["y"], 600);
}

TEST_F(LevelFramework, TemplatePathJoinAndMissCaching) {
    EXPECT_EQ(Base::JoinTemplatePath("", "Gem"), "Gem");
    EXPECT_EQ(Base::JoinTemplatePath("Heel/Props", "Gem"), "Heel/Props/Gem");
    EXPECT_EQ(Base::JoinTemplatePath("Heel/Props/", "Gem"), "Heel/Props/Gem");
    TestSupport::LogCapture logs;
    EXPECT_EQ(level->GetTemplate("Nope"), nullptr);
    // The miss itself is stored: the key is in the cache although no template was found.
    EXPECT_EQ(level->templateCache.count("Nope"), 1u);
    EXPECT_EQ(level->SpawnItem("Nope", nullptr), nullptr);
    EXPECT_FALSE(logs.errors.empty());
}

TEST_F(LevelFramework, TouchReachesTheLevelOnlyWhileEnabled) {
    struct TouchLevel : TestLevel {
        int downs = 0;
        void ProcessPointerDown(const PointerEvent&) override { ++downs; }
    };
    auto* tl = rt().CreateObject("touch level")->AddComponent<TouchLevel>();
    PointerEvent e;
    // Three events, one hit: the first comes while processTouch is still off, the second after it
    // is set, and the third has isPointer cleared.
    tl->OnPointerDown(e);
    tl->processTouch = true;
    tl->OnPointerDown(e);
    e.isPointer = false;
    tl->OnPointerDown(e);
    EXPECT_EQ(tl->downs, 1);
}
