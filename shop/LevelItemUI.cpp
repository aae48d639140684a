/*
 * Drives one level button: the setters write its look, and a tap while it is playable plays a
 * sound and hands the stored level index to a callback that fires once, so the owner must assign
 * it again before another tap can count.
 */
#include "shop/LevelItemUI.h"

#include "audio/SoundSystem.h"
#include "engine/ui/Text.h"

namespace Shop {

void LevelItemUI::SetActive(bool value) {
    isActive = value;
    size_t i = value ? 1 : 0;
    if (Engine::UiImage* bg = background.Get())
        if (i < backgrounds.size()) bg->SetSprite(backgrounds[i]);
}

void LevelItemUI::SetLevelNumber(int number) {
    if (Engine::Text* t = levelNumber.Get()) t->SetText(std::to_string(number));
}

void LevelItemUI::SetCompleted(bool value) {
    Engine::SceneObject* mark = checkMark.Get();
    if (mark && mark->GetActiveSelf() != value) mark->SetActive(value);
}

void LevelItemUI::OnButtonPressed() {
    if (!isActive) return;
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    if (!ButtonPressedEvent) return;
    // Moved out and cleared before the call, so the callback can assign a new ButtonPressedEvent
    // without having it wiped afterwards.
    auto call = std::move(ButtonPressedEvent);
    ButtonPressedEvent = nullptr;
    call(id);
}

void LevelItemUI::Bind(Engine::ClassBuilder<LevelItemUI>& b) {
    b.Field("levelNumber", &LevelItemUI::levelNumber).Field("checkMark", &LevelItemUI::checkMark);
    b.Field("backgrounds", &LevelItemUI::backgrounds).Field("background", &LevelItemUI::background);
    b.Method("OnButtonPressed", &LevelItemUI::OnButtonPressed);
}

} // namespace Shop
