/*
 * Fills a mode's level list from a pool of buttons and passes the chosen level on to the game
 * system. SetupView looks up the mode and fills the header, then SetupLevelList walks the pool
 * through GetFreeItem and switches off the buttons left over. cachedId is the shared cursor of
 * that walk and goes back to 0 with each fill. A tap returns through OnLevelButtonPressed, which
 * selects the level before it fires LevelSelectedEvent.
 */
#include "shop/LevelView.h"

#include "engine/core/Runtime.h"
#include "game/GameSystem.h"
#include "quenmar/utilities/Logger.h"
#include "shop/LevelItemUI.h"
#include "shop/ModeItem.h"

#include <algorithm>

namespace Shop {

void LevelView::SetupView(int mode) {
    auto* gs = GeneralGame::GameSystem::Instance();
    data = gs ? gs->GetMode(mode) : nullptr;
    if (!data) {
        Quenmar::Logger::Error("Mode not found: " + std::to_string(mode));
        return;
    }
    // The header placed from its own template cannot be named from the view's file: take the one inside.
    if (!modeItem.Get()) modeItem = GetComponentInChildren<ModeItem>(true);
    if (ModeItem* header = modeItem.Get()) {
        header->SetupContent(data);
        // Has to follow SetupContent, which shows the play button again whenever the mode still
        // has unfinished levels.
        header->SetActivePlayButton(false);
    }
    SetupLevelList(data);
}

void LevelView::SetupLevelList(const GeneralGame::ModeData* mode) {
    cachedId = 0;
    data = mode;
    if (!data) return;
    auto* gs = GeneralGame::GameSystem::Instance();
    int done = gs ? gs->GetCompletedLevelsInMode(data->ID) : 0;
    for (int i = 0; i < data->MaxLevels; ++i) {
        LevelItemUI* item = GetFreeItem();
        if (!item) return;
        item->SetID(i);
        item->SetLevelNumber(i + 1);
        item->SetCompleted(i < done);
        // With done = 3, indices 0 to 2 get a check mark and 0 to 3 are playable, so the button
        // labelled 4 is the next level to finish.
        item->SetActive(i <= done);
        // Assigned on each fill, because a button drops its callback once it has fired.
        item->ButtonPressedEvent = [this](int id) { OnLevelButtonPressed(id); };
        if (!item->GetSceneObject().GetActiveSelf()) item->GetSceneObject().SetActive(true);
    }
    // A negative MaxLevels counts as 0; cast to size_t unclamped, it would become a huge start
    // index and no old button would be hidden.
    for (size_t i = size_t(std::max(data->MaxLevels, 0)); i < cachedLevel.size(); ++i)
        if (LevelItemUI* item = cachedLevel[i].Get(); item && item->GetSceneObject().GetActiveSelf())
            item->GetSceneObject().SetActive(false);
}

LevelItemUI* LevelView::GetFreeItem() {
    while (cachedId < int(cachedLevel.size())) {
        LevelItemUI* item = cachedLevel[size_t(cachedId++)].Get();
        if (item) return item;
    }
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt || !levelObj) return nullptr;
    Engine::Transform* parent = levelContent.Get() ? &levelContent.Get()->GetTransform() : &GetTransform();
    Engine::SceneObject* o = rt->Instantiate(*levelObj, parent);
    LevelItemUI* item = o ? o->GetComponent<LevelItemUI>() : nullptr;
    if (!item) {
        Quenmar::Logger::Error("The level button template has no LevelItemUI");
        if (o) rt->Destroy(o);
        return nullptr;
    }
    cachedLevel.emplace_back(item);
    // Puts the cursor past the new entry, so the next call in the same fill does not hand this
    // button out again.
    cachedId = int(cachedLevel.size());
    return item;
}

void LevelView::OnLevelButtonPressed(int levelID) {
    auto* gs = GeneralGame::GameSystem::Instance();
    if (data && gs && gs->SelectLevel(data->ID, levelID)) {
        if (LevelSelectedEvent) {
            auto call = std::move(LevelSelectedEvent);
            LevelSelectedEvent = nullptr;
            call();
        }
        return;
    }
    Quenmar::Logger::Error("Level not found. Mode: " + std::to_string(data ? data->ID : -1) +
                           ", levelID: " + std::to_string(levelID));
}

void LevelView::Bind(Engine::ClassBuilder<LevelView>& b) {
    b.Field("modeItem", &LevelView::modeItem).Field("levelObj", &LevelView::levelObj);
    b.Field("levelContent", &LevelView::levelContent);
}

} // namespace Shop
