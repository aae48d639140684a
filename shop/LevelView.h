// A mode's level list: the mode's entry as header, then one button per level, pooled and reused across
// modes. Completed levels carry a check mark, levels up to the first unfinished one can be chosen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "shop/LevelItemUI.h"
#include "shop/ModeItem.h"

#include <functional>
#include <memory>
#include <vector>

namespace GeneralGame {
struct ModeData;
}

namespace Shop {

class LevelView : public Engine::Component {
public:
    // View content
    Engine::Handle<ModeItem> modeItem;
    std::shared_ptr<const Engine::TemplateResource> levelObj;
    Engine::Handle<Engine::SceneObject> levelContent;

    std::vector<Engine::Handle<LevelItemUI>> cachedLevel;
    int cachedId = 0;
    // Called once after a level was chosen (then cleared).
    std::function<void()> LevelSelectedEvent;

    void SetupView(int mode);
    void SetupLevelList(const GeneralGame::ModeData* data);
    void OnLevelButtonPressed(int levelID);
    // The next pooled button, or a new one.
    LevelItemUI* GetFreeItem();
    const GeneralGame::ModeData* GetData() const { return data; }

    static void Bind(Engine::ClassBuilder<LevelView>& b);

private:
    const GeneralGame::ModeData* data = nullptr;
};

} // namespace Shop
