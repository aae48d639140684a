// The cube-surf mode's level controller: carries its node (and the surfer, a child of it) along the course
// path and then the finish path, turns drags into steering, drives the HUD's level bar, counts the finish
// podium steps that set the reward multiplier and reports the win or the loss after a short wait.
// `Surf::LevelItem` is the base of every surf item; `LevelEndlessMode` chains path sections instead of
// riding one authored course.
#pragma once

#include "base/Level.h"
#include "engine/math/Quaternion.h"
#include "engine/path/PathCurve.h"

#include <deque>
#include <vector>

class HUDView;
class HandTutorialPath;
namespace Engine {
class AudioSourceComponent;
} // namespace Engine

namespace Surf {

class LevelItem;
class PlayerController;
class GameCamera;
class Skate;

class Level : public Base::LevelGeneric<Level, LevelItem> {
public:
    static constexpr float TOUCH_SENSITIVITY = 10.0f;
    static constexpr float endWaitTime = 2.0f;
    static constexpr float wonWaitTime = 2.0f;
    static constexpr int MAX_MULTIPLIER = 10;
    // Every rotation taken from a path is turned by this roll about its forward axis before use.
    static Engine::Quaternion PathRoll() { return Engine::Quaternion::Euler(0, 0, 90); }
    // The multiplier a run earns with `podiumSteps` finish steps: min(ceil(n / 3) + 2, 10).
    static int MultiplierFor(int podiumSteps);

    // Scene content
    Engine::Handle<PlayerController> player;
    float speed = 10;
    Engine::Handle<Engine::PathCurve> coursePath;
    Engine::Handle<Engine::PathCurve> finishPath;
    std::vector<Engine::Handle<HandTutorialPath>> tutorialPath;
    Engine::Handle<GameCamera> gameCamera;
    std::string music; // clip content path of the level's music
    bool isZ = true;

    // Run state
    Engine::Handle<HUDView> hud;
    float screenWidth = 0;
    bool isStart = false;
    bool isDragging = false;
    Engine::Vector2 dragStartPoint;
    bool hasEnded = false;
    bool hasWon = false;
    float endWaitTimer = 0;
    int podiumTriggerCount = 0;
    int _score = 0;
    int coinCount = 0; // coins taken this run, with or without a HUD (the bot reports it)
    float distanceTravelled = 10;

    bool IsBoost() const;

    // Operations the items call
    virtual void SetWinEnd(bool isPlayWinCam);
    void DetachSkate();
    bool DetachSkate(Skate* skate, bool isEnd);
    void AddCash(int value);
    void OnScore(int value, Engine::Vector3 worldPos);
    void IncreasePodiumTriggerCount() { ++podiumTriggerCount; }
    void ResetDistanceTravel(float value) { distanceTravelled = value; }
    void TriggerTutorial(int index);
    void DismissTutorial(int index);

    // Framework
    void OnCreate() override;
    void BeginLevel(bool isRefresh) override;
    void UpdateLevel(float dt) override;
    void FixedUpdateLevel(float dt) override;
    void ProcessPointerDown(const Engine::PointerEvent& e) override;
    void ProcessPointerUp(const Engine::PointerEvent& e) override;
    void ProcessDrag(const Engine::PointerEvent& e) override;

    static void Bind(Engine::ClassBuilder<Level>& b);

protected:
    // Puts the level node on `path` at `distance` (the end point beyond the end).
    void PlaceOnPath(Engine::PathCurve& path, float distance);
    Engine::Routine FindHud();
    void StartMusic();
};

class LevelItem : public Base::LevelItemGeneric<Level, LevelItem> {
public:
    Engine::Handle<Engine::SceneObject> cachedNode;

    void OnCreate() override { cachedNode = &GetSceneObject(); }
    Engine::Vector3 GetPosition() const { return GetTransform().GetLocalPosition(); }
    Engine::Quaternion GetRotation() const { return GetTransform().GetLocalRotation(); }
    void SetPosition(Engine::Vector3 p) { GetTransform().SetLocalPosition(p); }
    void SetRotation(Engine::Quaternion q) { GetTransform().SetLocalRotation(q); }

    static void Bind(Engine::ClassBuilder<LevelItem>& b) {
        b.Base<Base::LevelItemGeneric<Level, LevelItem>>();
    }
};

// One section of the endless course: its path and the node its items live under.
class Pathway : public Engine::Component {
public:
    Engine::Handle<Engine::PathCurve> sectionPath;
    Engine::Handle<Engine::SceneObject> itemRoot;

    static void Bind(Engine::ClassBuilder<Pathway>& b) {
        b.Field("sectionPath", &Pathway::sectionPath).Field("itemRoot", &Pathway::itemRoot);
    }
};

// A surf level without an end: section templates copied in shuffled order, each placed at the end of the
// one being ridden, and the one behind destroyed a little later.
class LevelEndlessMode : public Level {
public:
    static constexpr float SECTION_DESTROY_DELAY = 2.0f;

    std::vector<std::shared_ptr<const Engine::TemplateResource>> listPathways;
    std::deque<Engine::Handle<Pathway>> pathwaysQueue;
    Engine::Handle<Pathway> lastSection, currentSection, nextSection;
    std::vector<int> randomNumbers;
    Engine::Handle<Engine::SceneObject> sectionRoot; // parent of the copies (the scene root when unset)
    int sectionsSpawned = 0;

    void BeginLevel(bool isRefresh) override;
    void FixedUpdateLevel(float dt) override;
    void SpawnNextSection();
    void ShuffleSections();

    static void Bind(Engine::ClassBuilder<LevelEndlessMode>& b);

private:
    Pathway* Dequeue();
    void ActivateSection(Pathway& section);
};

} // namespace Surf

// The empty third pair of the level framework.
namespace Test {
class LevelItem;
class Level : public Base::LevelGeneric<Level, LevelItem> {
public:
    static void Bind(Engine::ClassBuilder<Level>& b) { b.Base<Base::LevelGeneric<Level, LevelItem>>(); }
};
class LevelItem : public Base::LevelItemGeneric<Level, LevelItem> {
public:
    static void Bind(Engine::ClassBuilder<LevelItem>& b) {
        b.Base<Base::LevelItemGeneric<Level, LevelItem>>();
    }
};
} // namespace Test
