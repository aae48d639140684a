// One game mode on the home screen's mode list: banner, localised name, progress bar and completed-of-total
// counter, and a play button for the mode's next level. The home screen sets the two callbacks.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace GeneralGame {
struct ModeData;
}

namespace Shop {

class ModeItem : public Engine::Component {
public:
    using Callback = std::function<void(ModeItem&)>;

    // View content
    Engine::Handle<Engine::UiImage> bannerArt;
    Engine::Handle<Engine::Text> modeName;
    Engine::Handle<Engine::Text> progression;
    Engine::Handle<Engine::SceneObject> playButton;
    Engine::Handle<Engine::UiImage> progressBar;

    // Called once by the play button after each set-up (then cleared).
    Callback forcePlayNextLevel;
    // Called by every banner tap.
    Callback bannerButtonPressed;

    void SetupContent(const GeneralGame::ModeData* data);
    void SetActivePlayButton(bool active);
    void OnPlayButtonPressed();
    void OnBannerPressed();
    int ID() const { return id; }
    void SetID(int value) { id = value; }
    // The mode's name, empty without data.
    std::string ModeName() const;
    const GeneralGame::ModeData* GetData() const { return data; }

    // The name follows a language change.
    void OnStart() override;
    void OnDestroy() override;

    static void Bind(Engine::ClassBuilder<ModeItem>& b);

private:
    int languageSubscription = 0;
    const GeneralGame::ModeData* data = nullptr;
    int id = -1;
};

} // namespace Shop
