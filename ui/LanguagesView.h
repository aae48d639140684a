// The language list: one two-state button per supported language in the order of the language data, the
// current one marked. Choosing another language loads it, tells every text to refresh and closes the list.
#pragma once

#include "engine/core/Resources.h"
#include "localization/LanguageData.h"
#include "shop/CustomizeButton.h"
#include "ui/UIView.h"

#include <memory>
#include <vector>

class LanguagesView : public UIView {
public:
    // View content
    std::shared_ptr<LanguageData> languageData; // the Localization's when not set
    std::shared_ptr<const Engine::TemplateResource> buttonTemplate;
    Engine::Handle<Engine::SceneObject> Content;

    std::vector<Engine::Handle<Shop::CustomizeButton>> buttons;

    void OnLoaded() override;
    // A language button was pressed: nothing for the current language.
    void OnButtonPressed(Shop::CustomizeButton& button);
    bool IsSwitching() const { return switching; }

    static void Bind(Engine::ClassBuilder<LanguagesView>& b);

private:
    bool switching = false;
};
