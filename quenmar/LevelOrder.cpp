/*
 * Works out which level comes next from the level list and the set of hashes of played names.
 * UpdateLevelList turns these into levelIndices, the list positions still unplayed, and
 * levelIndexPos walks along that vector, not along the list itself. Recording a level only adds to
 * the hash set: PlayedLevel sees it at once, but levelIndices stays as it was until the next
 * rebuild, so NextLevel can simply step on. A solo level takes over the name and index without
 * moving the position.
 */
#include "quenmar/LevelOrder.h"

namespace Quenmar {

void LevelOrder::GenerateLevelList(std::optional<std::vector<std::string>> list) {
    levelList = list ? std::move(*list) : std::vector<std::string>{};
    UpdateLevelList();
}

void LevelOrder::UpdateLevelList() {
    if (!levelList) {
        levelHashList.clear();
        return;
    }
    levelIndices.clear();
    numPlayedLevels = 0;
    levelHashList.resize(levelList->size());
    for (size_t i = 0; i < levelList->size(); ++i) {
        levelHashList[i] = LevelHash::Of((*levelList)[i]);
        if (savedLevelHashes.count(levelHashList[i]))
            ++numPlayedLevels;
        else
            levelIndices.push_back(int(i));
    }
    // With 5 levels and 2 of them played this is 5 - 3 + 1 = 3, so GetLevelNumber counts 3, 4, 5
    // along the unplayed ones and stays at 5 past the end.
    startLevelNumber = int(levelList->size()) - int(levelIndices.size()) + 1;
}

std::string LevelOrder::GetLevelName() const {
    if (!levelList || levelList->empty()) return "";
    if (IsSoloLevel()) return InsideList(soloLevelId) ? (*levelList)[size_t(soloLevelId)] : "";
    if (levelIndexPos < 0) return "";
    if (levelIndexPos >= int(levelIndices.size())) return levelList->back();
    return (*levelList)[size_t(levelIndices[size_t(levelIndexPos)])];
}

int LevelOrder::GetLevelIndex() const {
    if (IsSoloLevel()) return soloLevelId + 1;
    if (!InsideIndices()) return -1;
    return levelIndices[size_t(levelIndexPos)] + 1;
}

int LevelOrder::GetLevelNumber() const {
    if (InsideIndices()) return startLevelNumber + levelIndexPos;
    return levelList ? int(levelList->size()) : 0;
}

int LevelOrder::FindLevelId(const std::string& levelName) const {
    if (!levelList) return -1;
    for (size_t i = 0; i < levelList->size(); ++i)
        if ((*levelList)[i] == levelName) return int(i);
    return -1;
}

bool LevelOrder::PlayedLevel(int id) const {
    return id >= 0 && id < int(levelHashList.size()) &&
           savedLevelHashes.count(levelHashList[size_t(id)]) != 0;
}

bool LevelOrder::PlayedLevel(const std::string& name) const {
    int id = FindLevelId(name);
    return id >= 0 && PlayedLevel(id);
}

bool LevelOrder::PlayedLevel() const {
    int index = GetLevelIndex();
    return index >= 1 && PlayedLevel(index - 1);
}

bool LevelOrder::RecordCurrentLevel() {
    if (!levelList || !InsideIndices()) return false;
    int id = IsSoloLevel() ? soloLevelId : levelIndices[size_t(levelIndexPos)];
    if (!InsideList(id)) return false;
    savedLevelHashes.insert(LevelHash::Of((*levelList)[size_t(id)]));
    return true;
}

bool LevelOrder::RecordLevel(const std::string& levelName) {
    if (FindLevelId(levelName) < 0) return false;
    savedLevelHashes.insert(LevelHash::Of(levelName));
    return true;
}

bool LevelOrder::NextLevel(bool debugMode, bool& wrapped) {
    wrapped = false;
    int count = int(levelIndices.size());
    if (debugMode && levelIndexPos >= count - 1) {
        levelIndexPos = 0;
        savedLevelHashes.clear();
        UpdateLevelList();
        wrapped = true;
        return true;
    }
    if (IsSoloLevel()) {
        int solo = soloLevelId;
        UnsetSoloLevelId();
        if (levelIndexPos >= count) return false;
        // A solo level that happens to be the pending one uses up its turn; after a different solo
        // level the position stays, so the pending level is offered again.
        if (levelIndexPos >= 0 && solo == levelIndices[size_t(levelIndexPos)]) ++levelIndexPos;
    } else {
        if (levelIndexPos >= count) return false;
        ++levelIndexPos;
    }
    return levelIndexPos < int(levelIndices.size());
}

// The position has to be translated while levelIndices still holds the old unplayed list, because
// after the rebuild it equals the list index. Of four levels with 0 and 2 played, levelIndices is
// {1, 3}; position 1 becomes 3 and still names the last level.
void LevelOrder::ClearSave() {
    if (InsideIndices())
        levelIndexPos = levelIndices[size_t(levelIndexPos)];
    else if (levelList && !levelList->empty() && levelIndexPos >= int(levelIndices.size()))
        levelIndexPos = int(levelList->size()) - 1; // past the end the current level is the list's last
    savedLevelHashes.clear();
    UpdateLevelList();
}

} // namespace Quenmar
