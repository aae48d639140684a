// One button of a mode's level list: its number, a check mark when completed, the playable or locked look.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <functional>
#include <vector>

namespace Shop {

class LevelItemUI : public Engine::Component {
public:
    // View content
    Engine::Handle<Engine::Text> levelNumber;
    Engine::Handle<Engine::SceneObject> checkMark;
    std::vector<Engine::UiSprite> backgrounds; // 0 locked, 1 playable
    Engine::Handle<Engine::UiImage> background;

    // Called once with the level index by the next tap on a playable button (then cleared).
    std::function<void(int)> ButtonPressedEvent;

    // Playable (true) or locked.
    void SetActive(bool value);
    bool IsPlayable() const { return isActive; }
    void SetLevelNumber(int number);
    void SetCompleted(bool value);
    void OnButtonPressed();
    int ID() const { return id; }
    void SetID(int value) { id = value; }

    static void Bind(Engine::ClassBuilder<LevelItemUI>& b);

private:
    bool isActive = false;
    int id = -1;
};

} // namespace Shop
