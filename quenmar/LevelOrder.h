// The order in which levels are offered: the configured level list, which of its levels were played, the
// unplayed ones in list order, the current position and a level chosen directly (the solo level).
#pragma once

#include "quenmar/LevelHash.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Quenmar {

class LevelOrder {
public:
    // The list and its played levels
    // Keeps the list (empty when none) and rebuilds the order.
    void GenerateLevelList(std::optional<std::vector<std::string>> list);
    // Rebuilds the unplayed indices and the counts from the played set.
    void UpdateLevelList();
    bool HasLevelList() const { return levelList.has_value(); }
    const std::vector<std::string>* GetLevelList() const { return levelList ? &*levelList : nullptr; }
    void SetPlayedLevels(std::set<LevelHash> played) { savedLevelHashes = std::move(played); }
    const std::set<LevelHash>& GetPlayedLevels() const { return savedLevelHashes; }
    void ClearPlayedLevels() { savedLevelHashes.clear(); }

    // The current level
    bool HasUnplayedLevel() const { return !levelIndices.empty(); }
    // The solo level, the current unplayed one, the last of the list past the end, or "".
    std::string GetLevelName() const;
    // 1-based list position of the current level, -1 when there is none.
    int GetLevelIndex() const;
    int GetLevelNumber() const;
    bool IsAtEndLevel() const { return levelIndexPos >= int(levelIndices.size()) - 1; }
    int FindLevelId(const std::string& levelName) const;
    bool PlayedLevel(int id) const;
    bool PlayedLevel(const std::string& name) const;
    bool PlayedLevel() const;
    bool IsNextPlayLevel(int id) const {
        return InsideIndices() && levelIndices[size_t(levelIndexPos)] == id;
    }

    // Recording and moving on
    // Adds the current level to the played set; false when there is nothing to record.
    bool RecordCurrentLevel();
    // Adds a named level of the list to the played set; false when the name is not in the list.
    bool RecordLevel(const std::string& levelName);
    // Moves to the next unplayed level; true while one is left. In debug play the end wraps round to
    // the whole list again, clearing the played set (wrapped is then set).
    bool NextLevel(bool debugMode, bool& wrapped);
    void ResetLevel() { levelIndexPos = 0; }
    // Every level counts as unplayed again; the position keeps naming the same level.
    void ClearSave();

    // The solo level (a list index chosen directly); ignored unless inside the list.
    void SetSoloLevelId(int id) { soloLevelId = id; }
    void UnsetSoloLevelId() { soloLevelId = -1; }
    bool IsSoloLevel() const { return soloLevelId >= 0; }
    int GetSoloLevelId() const { return soloLevelId; }

    const std::vector<int>& GetLevelIndices() const { return levelIndices; }
    int GetLevelIndexPos() const { return levelIndexPos; }
    void SetLevelIndexPos(int pos) { levelIndexPos = pos; }
    int GetNumPlayedLevels() const { return numPlayedLevels; }
    int GetStartLevelNumber() const { return startLevelNumber; }

private:
    bool InsideIndices() const { return levelIndexPos >= 0 && levelIndexPos < int(levelIndices.size()); }
    bool InsideList(int id) const { return levelList && id >= 0 && id < int(levelList->size()); }

    std::optional<std::vector<std::string>> levelList;
    std::vector<LevelHash> levelHashList;
    std::set<LevelHash> savedLevelHashes;
    std::vector<int> levelIndices;
    int startLevelNumber = 1;
    int levelIndexPos = 0;
    int numPlayedLevels = 0;
    int soloLevelId = -1;
};

} // namespace Quenmar
