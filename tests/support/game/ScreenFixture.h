// A headless game runtime over the real content with a fresh data folder: game types, the game data, texts
// in a chosen language, one screen canvas at the portrait reference size, and a finger that taps screen
// elements where they are drawn (a UI ray cast at the element's centre, as a player's touch).
#pragma once

#include "support/engine/RuntimeFixture.h"
#include "support/quenmar/QuenmarFixture.h"

#include "engine/core/EngineTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/EventListener.h"
#include "game/GameSystem.h"
#include "game/GameTypes.h"
#include "game/ShopSaveFile.h"
#include "localization/Localization.h"
#include "ui/UIManager.h"

#include <cstdlib>
#include <map>

namespace TestSupport {

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFrameworkState();
        dataDir = std::filesystem::temp_directory_path() /
                  ("tall-screen-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dataDir);
        Engine::RuntimeConfig config;
        config.contentDir = std::getenv("TALL_CONTENT_DIR");
        if (!contentFiles.empty()) config.contentDir = OwnContent(config.contentDir);
        config.dataDir = dataDir.string();
        runtime = std::make_unique<Engine::Runtime>(config);
        runtime->SetScreenSize(screenSize);
        RegisterGameTypes(runtime->GetRegistry());
        runtime->CreateScene("Game");
        runtime->CreateObject("EventListener")->AddComponent<EventListener>();
        localization = runtime->CreateObject("Localization")->AddComponent<Localization>();
        localization->languageData = runtime->GetResources().Load<LanguageData>("Data/Languages");
        localization->LoadLanguage("EN", true, nullptr);
        game = runtime->CreateObject("GameSystem")->AddComponent<GeneralGame::GameSystem>();
        game->Init();
        Engine::SceneObject* root = runtime->CreateObject("Canvas");
        root->AddComponent<Engine::RectTransform>();
        canvas = root->AddComponent<Engine::Canvas>();
        Step(2);
    }
    void TearDown() override {
        runtime.reset();
        ResetFrameworkState();
        Quenmar::Logger::EnableLog = false;
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            runtime->Frame(1.0f / 60.0f);
    }
    // A copy of a template on the canvas.
    Engine::SceneObject* Show(const std::string& path) {
        auto tmpl = runtime->GetResources().LoadTemplate(path);
        EXPECT_TRUE(tmpl) << path;
        if (!tmpl) return nullptr;
        Engine::SceneObject* o = runtime->Instantiate(*tmpl, &canvas->GetTransform());
        Step(2);
        return o;
    }
    // The view stack on the canvas, its three layers below it, as the gameplay scene has it.
    UIManager* AddViewStack() {
        std::vector<Engine::SceneObject*> layers;
        for (const char* layer : {"Background", "Foreground", "Overlay"}) {
            Engine::SceneObject* o = runtime->CreateObject(layer, &canvas->GetTransform());
            o->AddComponent<Engine::RectTransform>()->Stretch();
            layers.push_back(o);
        }
        canvas->GetSceneObject().SetActive(false);
        ui = canvas->GetSceneObject().AddComponent<UIManager>();
        for (Engine::SceneObject* o : layers)
            ui->layerParents.emplace_back(o);
        canvas->GetSceneObject().SetActive(true);
        Step(2);
        return ui;
    }
    // Runs frames until the view stack has done everything asked of it.
    void Settle() {
        for (int i = 0; i < 300 && ui && !ui->IsReady(); ++i)
            Step();
        Step();
    }
    // Pushes a view and waits until it is shown; null when it is not a T.
    template <class T> T* Push(const std::string& path, UILayer layer) {
        UIView* got = nullptr;
        ui->PushView(path, layer, [&](UIView* v) { got = v; });
        Settle();
        EXPECT_TRUE(got) << path;
        return dynamic_cast<T*>(got);
    }
    void SwitchLanguage(const std::string& code) {
        localization->LoadLanguage(code, false, [] { EventListener::RaiseLanguageChanged(); });
        Step(3);
    }
    // A finger down and up on the centre of the element, a frame each; false when it is not on screen.
    bool Tap(const Engine::SceneObject* element) {
        if (!element || !element->IsActiveInHierarchy()) return false;
        auto* r = element->GetComponent<Engine::RectTransform>();
        if (!r) return false;
        Engine::UiRect s = r->GetScreenRect();
        Engine::Vector2 at{s.x + s.width / 2, s.y + s.height / 2};
        runtime->GetInput().InjectDown(at);
        Step();
        runtime->GetInput().InjectUp(at);
        Step();
        return true;
    }
    // The first active object of that name below `root`.
    static Engine::SceneObject* Find(Engine::SceneObject* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->GetName() == name) return root;
        for (const auto& c : root->GetChildren())
            if (Engine::SceneObject* f = Find(c.get(), name)) return f;
        return nullptr;
    }
    static std::string TextOf(Engine::SceneObject* o) {
        auto* t = o ? o->GetComponent<Engine::Text>() : nullptr;
        return t ? t->GetText() : std::string("<no label>");
    }
    // Cash and owned items as the save file holds them.
    GeneralGame::ShopSaveFile::Read SavedShop() const {
        std::ifstream in(dataDir / GeneralGame::ShopSaveFile::FILE_NAME, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        return GeneralGame::ShopSaveFile::Decode(bytes);
    }
    void SetCash(int cash) { game->AddCash(cash - game->GetCashAmount(), false); }

    // The real content's screens, texts and data, with these files (path relative to the content root)
    // written over them; set before SetUp. Empty: the real content as it is.
    std::map<std::string, std::string> contentFiles;
    std::string OwnContent(const std::filesystem::path& real) {
        namespace fs = std::filesystem;
        fs::path dir = dataDir / "content";
        for (const char* part : {"UI", "Fonts", "Localizations", "Data", "LevelCollection.json"}) {
            fs::create_directories((dir / part).parent_path());
            fs::copy(real / part, dir / part, fs::copy_options::recursive);
        }
        for (const auto& [path, text] : contentFiles) {
            fs::create_directories((dir / path).parent_path());
            std::ofstream(dir / path) << text;
        }
        return dir.string();
    }
    // Pixels of the virtual screen (the reference resolution unless a test draws pictures).
    Engine::Vector2 screenSize{1080, 1920};
    std::filesystem::path dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    Localization* localization = nullptr;
    GeneralGame::GameSystem* game = nullptr;
    Engine::Canvas* canvas = nullptr;
    UIManager* ui = nullptr;
    static inline int counter = 0;
};

} // namespace TestSupport
