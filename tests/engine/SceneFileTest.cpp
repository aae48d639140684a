/*
 * Writes JSON and text files into the fixture's content folder, loads them through the runtime,
 * and checks the objects, assets and errors that come out. Types are first registered under the
 * names the files use, and each type's Bind tells which of its members files can reach. Further
 * tests cover the rules for resource paths, sharing of loaded assets, scene loads and unloads that
 * finish in a later frame, and settings that are saved, read back and then damaged.
 */
#include "support/engine/RuntimeFixture.h"

#include "engine/core/Settings.h"

using namespace Engine;
using TestSupport::LogCapture;
using TestSupport::RuntimeFixture;

namespace {

enum class Mood : int32_t { CALM = 0, ANGRY = 1 };

// Carries fields of many kinds, so that one scene file can exercise how each is read. The initial
// values are what remains when a file leaves a field out.
struct Gem : Component {
    int value = 1;
    float spin = 0;
    std::string label;
    Vector3 offset;
    Color tint = Color::White();
    Mood mood = Mood::CALM;
    std::vector<int> steps;
    // In a file both handles are written as "#id", optionally followed by a child path, whereas
    // drop takes a resource path.
    Handle<SceneObject> buddy;
    Handle<Gem> other;
    std::shared_ptr<const TemplateResource> drop;
    int pokes = 0;
    void Poke() { ++pokes; }
    void Add(int n) { value += n; }
    // Publishes members under the names that files and Invoke use. pokes is left out, so only C++
    // code reaches it.
    static void Bind(ClassBuilder<Gem>& b) {
        b.Field("value", &Gem::value).Field("spin", &Gem::spin).Field("label", &Gem::label);
        b.Field("offset", &Gem::offset).Field("tint", &Gem::tint).Field("mood", &Gem::mood);
        b.Field("steps", &Gem::steps).Field("buddy", &Gem::buddy).Field("other", &Gem::other).Field("drop", &Gem::drop);
        b.Method("Poke", &Gem::Poke).Method("Add", &Gem::Add);
    }
};

struct Counter : Asset {
    int start = 0;
    bool loaded = false;
    // Leaves a trace that the hook ran, which the asset test checks after loading.
    void OnLoaded() override { loaded = true; }
    static void Bind(ClassBuilder<Counter>& b) { b.Field("start", &Counter::start); }
};
struct UsesCounter : Component {
    std::shared_ptr<Counter> counter;
    static void Bind(ClassBuilder<UsesCounter>& b) { b.Field("counter", &UsesCounter::counter); }
};

class SceneFiles : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Lets files give a Mood by name instead of by number.
        RegisterEnumNames<Mood>({{"CALM", Mood::CALM}, {"ANGRY", Mood::ANGRY}});
        rt().GetRegistry().RegisterComponent<Gem>("Test.Gem");
        rt().GetRegistry().RegisterComponent<UsesCounter>("Test.UsesCounter");
        rt().GetRegistry().RegisterAsset<Counter>("Test.Counter");
    }
};

} // namespace

TEST_F(SceneFiles, FieldsOfEveryKindAndReferencesResolve) {
    // The template's root starts with value 5, and its child Glow keeps the defaults; the scene
    // below changes both in its copy.
    WriteContent("Props/Gem.json", R"({"name": "Gem", "components": [{"type": "Test.Gem", "value": 5}],
        "children": [{"name": "Glow", "components": [{"type": "Test.Gem"}]}]})");
    // A refers to b, which stands later in the list, so references can be resolved only once the
    // objects exist. In the "set" block a plain key such as "Test.Gem.value" addresses the copy's
    // root, and a prefix such as "Glow:" addresses a child.
    WriteContent("Scenes/One.json", R"({"objects": [
        {"name": "A", "id": "a", "position": [1, 2, 3], "rotation": [0, 90, 0], "tag": "Pickup", "layer": 4,
         "components": [{"type": "Test.Gem", "value": 2, "spin": 1.5, "label": "hi", "offset": [1, 0, 0],
           "tint": "#FF000080", "mood": "ANGRY", "steps": [1, 2, 3], "buddy": "#b", "other": "#b/Glow",
           "drop": "Props/Gem"}]},
        {"template": "Props/Gem", "id": "b", "name": "B", "position": [0, 0, 9],
         "set": {"Test.Gem.value": 7, "Glow:Test.Gem.label": "inner"}}]})");
    LogCapture logs;
    Scene* s = rt().LoadSceneNow("One");
    ASSERT_TRUE(s);
    // The streamed front() is evaluated only if the check fails, that is, when the list has an
    // entry.
    EXPECT_TRUE(logs.errors.empty()) << logs.errors.front();
    ASSERT_EQ(s->GetRootCount(), 2);
    SceneObject& a = *s->GetRootObjects()[0];
    SceneObject& b = *s->GetRootObjects()[1];
    Gem* g = a.GetComponent<Gem>();
    EXPECT_EQ(a.GetTag(), "Pickup");
    EXPECT_EQ(a.GetLayer(), 4);
    EXPECT_NEAR(a.GetTransform().GetEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(g->value, 2);
    EXPECT_FLOAT_EQ(g->spin, 1.5f);
    EXPECT_EQ(g->label, "hi");
    // The last two hex digits are the alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(g->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(g->mood, Mood::ANGRY);
    EXPECT_EQ(g->steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(g->buddy.Get(), &b);
    // The reference names an object, but the field holds a Gem, so it resolves to the component on
    // that object.
    EXPECT_EQ(g->other.Get(), b.GetTransform().Find("Glow")->GetSceneObject().GetComponent<Gem>());
    ASSERT_TRUE(g->drop);
    // The scene's 7 replaces the template's 5 in this copy.
    EXPECT_EQ(b.GetComponent<Gem>()->value, 7);
    EXPECT_EQ(b.GetTransform().Find("Glow")->GetSceneObject().GetComponent<Gem>()->label, "inner");

    // Bound operations are callable by name, with a literal argument.
    EXPECT_TRUE(rt().GetRegistry().Invoke(*g, "Poke"));
    EXPECT_TRUE(rt().GetRegistry().Invoke(*g, "Add", 3));
    EXPECT_EQ(g->pokes, 1);
    // 2 from the file plus 3 from Add.
    EXPECT_EQ(g->value, 5);
    // An argument that doesn't fit the parameter makes Invoke return false, just as an unknown
    // name does.
    EXPECT_FALSE(rt().GetRegistry().Invoke(*g, "Add", "three"));
    EXPECT_FALSE(rt().GetRegistry().Invoke(*g, "Missing"));

    // Copies of a template under a parent at a pose.
    SceneObject* copy = rt().Instantiate(*g->drop, {5, 0, 0}, Quaternion::Identity(), &a.GetTransform());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetParent(), &a);
    // The pose is given in world space: x is 5 although the parent stands at x 1 and is turned by
    // 90 degrees.
    EXPECT_NEAR(copy->GetTransform().GetPosition().x, 5, 1e-4);
}

TEST_F(SceneFiles, ContentErrorsNameTheFileAndPlaceAndNeverCrash) {
    struct Case {
        // Serves both as the scene's file name and as the label in a failure message.
        const char* name;
        const char* text;
        // Only a piece of some logged error, not the whole message. For Broken it ends in ":2:"
        // because the doubled comma is on the second line of the text.
        const char* expected;
    } cases[] = {
        {"Broken", "{\"objects\": [\n  {\"name\": \"x\",,}\n]}", "Scenes/Broken.json:2:"},
        {"UnknownType", R"({"objects": [{"components": [{"type": "Nope"}]}]})", "unknown component type 'Nope'"},
        {"UnknownField", R"({"objects": [{"components": [{"type": "Test.Gem", "colour": 1}]}]})",
         "objects[0].components[0].colour: 'Test.Gem' has no field 'colour'"},
        {"BadValue", R"({"objects": [{"components": [{"type": "Test.Gem", "value": "many"}]}]})", "value does not fit"},
        {"BadRef", R"({"objects": [{"components": [{"type": "Test.Gem", "buddy": "#ghost"}]}]})",
         "reference '#ghost' resolves to nothing"},
        {"BadTemplate", R"({"objects": [{"template": "../etc/passwd"}]})", "Refused resource path '../etc/passwd'"},
        {"MissingTemplate", R"({"objects": [{"template": "Props/None"}]})", "template 'Props/None'"},
        {"NotAScene", R"([1, 2, 3])", "needs an \"objects\" list"},
    };
    for (const Case& c : cases) {
        WriteContent(std::string("Scenes/") + c.name + ".json", c.text);
        // A new capture for each case, so an error logged by an earlier one can't satisfy this
        // check.
        LogCapture logs;
        // The result is ignored: what counts is that the call returns and that the error was
        // logged.
        rt().LoadSceneNow(c.name);
        bool found = false;
        for (auto& e : logs.errors) found |= e.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": no error containing \"" << c.expected << "\"";
    }
}

TEST_F(SceneFiles, ResourcePathsAreContentKeys) {
    // By these cases a path is relative, uses forward slashes and has no empty, "." or ".." part.
    // A backslash, a drive letter or an empty string makes it invalid.
    struct Case {
        const char* path;
        bool valid;
    } cases[] = {{"UI/Views/Home", true}, {"Data/mode_data", true}, {"/etc/passwd", false}, {"../x", false},
                 {"a/../b", false},       {"a\\b", false},           {"C:/x", false},          {"", false},
                 {"a//b", false},         {"a/./b", false}};
    for (const Case& c : cases) EXPECT_EQ(Resources::IsValidPath(c.path), c.valid) << c.path;
}

TEST_F(SceneFiles, DataAssetsLoadOnceAndAreShared) {
    WriteContent("Data/Counter.json", R"({"type": "Test.Counter", "start": 4})");
    WriteContent("Scenes/Two.json", R"({"objects": [
        {"components": [{"type": "Test.UsesCounter", "counter": "Data/Counter"}]},
        {"components": [{"type": "Test.UsesCounter", "counter": "Data/Counter"}]}]})");
    Scene* s = rt().LoadSceneNow("Two");
    auto* u0 = s->GetRootObjects()[0]->GetComponent<UsesCounter>();
    auto* u1 = s->GetRootObjects()[1]->GetComponent<UsesCounter>();
    ASSERT_TRUE(u0->counter);
    // Comparing shared pointers compares addresses, so this proves one shared asset and not two
    // with equal content.
    EXPECT_EQ(u0->counter, u1->counter);
    EXPECT_EQ(u0->counter->start, 4);
    EXPECT_TRUE(u0->counter->loaded);
    WriteContent("Data/mode_data.txt", "{heels}\nid = 0\n");
    // The path carries no extension, though the file was written as .txt.
    auto text = rt().GetResources().LoadText("Data/mode_data");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), "{heels}\nid = 0\n");
}

TEST_F(SceneFiles, AsyncLoadAndUnloadCompleteInALaterFrame) {
    WriteContent("Scenes/Level.json", R"({"objects": [{"name": "L", "components": [{"type": "Test.Gem"}]}]})");
    rt().CreateScene("Main");
    SceneObject* keeper = rt().CreateObject("Keeper");
    // Marked before loading starts; the last check expects the same object after the load and the
    // unload.
    rt().KeepAcrossLoads(*keeper);
    AsyncOperationPtr load = rt().LoadSceneAsync("Level");
    // Nothing has happened yet when the call returns: the scene can't be found by name until a
    // frame has run.
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(rt().GetSceneByName("Level"), nullptr);
    Step();
    EXPECT_TRUE(load->IsDone());
    Scene* level = rt().GetSceneByName("Level");
    ASSERT_TRUE(level);
    EXPECT_EQ(rt().FindObjectsOfType<Gem>().size(), 1u);
    AsyncOperationPtr unload = rt().UnloadSceneAsync(level);
    ASSERT_TRUE(unload);
    EXPECT_EQ(rt().UnloadSceneAsync(level), nullptr);  // already on its way out
    // The scene goes away in this frame, so the later checks look it up by name instead of using
    // the old pointer.
    Step();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(rt().GetSceneByName("Level"), nullptr);
    EXPECT_TRUE(rt().FindObjectsOfType<Gem>().empty());
    EXPECT_EQ(rt().Find("Keeper"), keeper);
}

TEST_F(SceneFiles, SettingsSurviveARestartAndADamagedFileLoadsEmpty) {
    std::string file = (root / "data" / "prefs.json").string();
    {
        // The scope ends this object before the next one opens the file, so the values read there
        // must come from disk.
        Settings s(file);
        s.SetInt("old_player", 1);
        s.SetFloat("volume", 0.5f);
        s.SetString("language", "FR");
        ASSERT_TRUE(s.Save());
    }
    {
        Settings s(file);
        EXPECT_EQ(s.GetInt("old_player"), 1);
        EXPECT_FLOAT_EQ(s.GetFloat("volume"), 0.5f);
        EXPECT_EQ(s.GetString("language"), "FR");
        EXPECT_EQ(s.GetInt("language", 7), 7);  // a string read as an int gives the fallback
        EXPECT_FALSE(s.HasKey("missing"));
    }
    // Replaces the saved content. The temporary stream closes at the end of the statement, so the
    // text is on disk before Settings reads it.
    std::ofstream(file) << "{ not json";
    LogCapture logs;
    Settings damaged(file);
    EXPECT_FALSE(damaged.HasKey("old_player"));
    EXPECT_TRUE(logs.Contains("damaged"));
    // The unreadable file is kept under another name, so its content isn't lost when the settings
    // start out empty.
    EXPECT_TRUE(std::filesystem::exists(file + ".damaged"));
    // Neither saving nor the failed load may leave a temporary file in the folder.
    for (auto& entry : std::filesystem::directory_iterator(root / "data"))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}
