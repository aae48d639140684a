// The shared UI kit: its templates and the screens' templates build from the real content without errors,
// and graphics take their colours from the one palette.
#include "support/engine/RuntimeFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "ui/UIPalette.h"

#include <cstdlib>
#include <filesystem>

using namespace Engine;
using TestSupport::LogCapture;

namespace {

// Sets up a runtime on the content folder named by TALL_CONTENT_DIR, registers the game's types
// and makes one scene with a canvas, under which the tests put what they create. The first test
// walks the template folders on disk, so a new JSON file there is covered without a change here.
// The second puts a PaletteColor beside an image and compares the image's colour with the palette
// entry of that name.
class UIKit : public ::testing::Test {
protected:
    void SetUp() override {
        RuntimeConfig config;
        config.contentDir = std::getenv("TALL_CONTENT_DIR");
        runtime = std::make_unique<Runtime>(config);
        RegisterGameTypes(runtime->GetRegistry());
        runtime->CreateScene("UI");
        canvas = runtime->CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    std::unique_ptr<Runtime> runtime;
    SceneObject* canvas = nullptr;
};

} // namespace

TEST_F(UIKit, EveryKitAndViewTemplateBuildsWithoutErrors) {
    namespace fs = std::filesystem;
    fs::path ui = fs::path(std::getenv("TALL_CONTENT_DIR")) / "UI";
    for (const char* folder : {"Kit", "Views"})
        for (const auto& entry : fs::directory_iterator(ui / folder)) {
            if (entry.path().extension() != ".json") continue;
            // Templates are loaded by a path without the extension, so Button.json in the Kit
            // folder would become "UI/Kit/Button".
            std::string path = std::string("UI/") + folder + "/" + entry.path().stem().string();
            SCOPED_TRACE(path);
            // A new capture for each file, so an error counts against the template named in the
            // trace.
            LogCapture log;
            auto tmpl = runtime->GetResources().LoadTemplate(path);
            ASSERT_TRUE(tmpl);
            EXPECT_NE(runtime->Instantiate(*tmpl, &canvas->GetTransform()), nullptr);
            // The message is evaluated only when the check fails, so front() is not reached on an
            // empty list.
            EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        }
}

TEST_F(UIKit, GraphicsTakeTheirColourFromThePaletteByName) {
    std::shared_ptr<UIPalette> palette = UIPalette::Default();
    ASSERT_TRUE(palette);
    Color video;
    ASSERT_TRUE(palette->Find("video", video));

    SceneObject* o = runtime->CreateObject("Chip", &canvas->GetTransform());
    o->AddComponent<RectTransform>();
    auto* image = o->AddComponent<UiImage>();
    auto* paint = o->AddComponent<PaletteColor>();
    paint->colour = "video";
    // Multiplies the palette's own alpha: an entry with alpha 1 gives an image alpha of 0.5.
    paint->alpha = 0.5f;
    paint->Apply();
    EXPECT_FLOAT_EQ(image->color.r, video.r);
    EXPECT_FLOAT_EQ(image->color.a, video.a * 0.5f);

    // An unknown name is reported and leaves the colour as it was.
    LogCapture log;
    paint->SetColour("noSuchColour");
    EXPECT_TRUE(log.Contains("noSuchColour"));
    EXPECT_FLOAT_EQ(image->color.r, video.r);
}
