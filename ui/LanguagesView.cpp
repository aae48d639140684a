/*
 * Fills the list from the language data when the view loads, and turns a press on a button into a
 * language change. Object names link the two halves: each button's object is named after its
 * language, and the press handler passes that name to LoadLanguage. The rest happens in the load's
 * callback, which first announces the change and then pops the layer.
 */
#include "ui/LanguagesView.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "events/EventListener.h"
#include "localization/Localization.h"
#include "quenmar/utilities/Logger.h"
#include "ui/UIManager.h"

void LanguagesView::OnLoaded() {
    UIView::OnLoaded();
    Localization* loc = Localization::Instance();
    if (!languageData && loc) languageData = loc->languageData;
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!languageData || !buttonTemplate || !rt) {
        Quenmar::Logger::Error("The language list has no language data or button template");
        return;
    }
    // Content is optional; without it the buttons hang directly under this view.
    Engine::Transform* parent = Content.Get() ? &Content.Get()->GetTransform() : &GetTransform();
    const std::string current = loc ? loc->CurrentLanguage() : std::string();
    for (const LanguageInfo& info : languageData->infos) {
        Engine::SceneObject* o = rt->Instantiate(*buttonTemplate, parent);
        auto* button = o ? o->GetComponent<Shop::CustomizeButton>() : nullptr;
        if (!button) {
            if (o) rt->Destroy(o);
            continue;
        }
        // Both states get the same sprite, so the picture does not change with the state.
        if (!info.languageSprite.empty())
            button->statusIcon = {{info.languageSprite, {}}, {info.languageSprite, {}}};
        // The language's own name stands for its picture where it has none.
        if (auto* label = o->GetComponentInChildren<Engine::Text>())
            label->SetText(info.nativeName.empty() ? info.Name : info.nativeName);
        o->SetName(info.Name);
        button->pressedAction = [this](Shop::CustomizeButton& b) { OnButtonPressed(b); };
        // The current language's button is the enabled one, which OnButtonPressed tests to ignore
        // it.
        button->SetEnable(info.Name == current);
        buttons.emplace_back(button);
    }
}

void LanguagesView::OnButtonPressed(Shop::CustomizeButton& button) {
    if (button.Enabled() || switching) return;
    Localization* loc = Localization::Instance();
    if (!loc) return;
    // Set before the load starts, so presses made while it runs are ignored.
    switching = true;
    // The callback may run after this view is gone. The handle then yields null: the change is
    // still announced, but no layer is popped.
    Engine::Handle<LanguagesView> self(this);
    loc->LoadLanguage(button.GetName(), false, [self] {
        EventListener::RaiseLanguageChanged();
        LanguagesView* view = self.Get();
        UIManager* ui = UIManager::Instance();
        if (!view || !ui) return;
        // Pops the layer this list was pushed on (the settings screen's own).
        ui->PopView(view->GetLayer(), [] {
            if (Engine::Runtime* rt = Engine::Runtime::Current()) rt->ReleaseUnusedResources();
        });
    });
}

void LanguagesView::Bind(Engine::ClassBuilder<LanguagesView>& b) {
    b.Base<UIView>();
    b.Field("languageData", &LanguagesView::languageData)
        .Field("buttonTemplate", &LanguagesView::buttonTemplate);
    b.Field("Content", &LanguagesView::Content);
}
