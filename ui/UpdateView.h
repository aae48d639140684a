// The Update screen: a newer build of the game is in the store. It offers the store page, can be closed,
// and shows a cross-promotion tile. NewVersionPrompt opens it (once per run) on the overlay layer when
// the version check finds a newer build.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "ui/UIView.h"

namespace Quenmar {
class CrossPromoButton;
}

class UpdateView : public UIView {
public:
    static constexpr const char* PATH = "UI/Views/Update";

    Engine::Handle<Quenmar::CrossPromoButton> crossPromoButton;

    // Fills the cross-promotion tile.
    void OnLoaded() override;
    // The store page of this game.
    void OnUpdateButtonPressed();
    void OnCloseButtonPressed();

    // The store page of the running app on the installed platform ("" on the desktop).
    static std::string StoreLinkOfThisGame();

    static void Bind(Engine::ClassBuilder<UpdateView>& b);
};

// Opens the Update screen when the version check of the object it sits on (or the live one) finds a newer
// build. Kept with the framework's persistent object in the boot scene.
class NewVersionPrompt : public Engine::Component {
public:
    void OnStart() override;
    void OnDestroy() override;
    // Opens the screen once the overlay layer is free (the splash screen and prompts come first).
    void Update() override;
    bool HasOpened() const { return opened; }

    static void Bind(Engine::ClassBuilder<NewVersionPrompt>&) {}

private:
    bool pending = false;
    bool opened = false;
    int listener = 0;
};
