// The runner mode's level controller: turns touches into steering, taps and swipes, starts the run on the
// first touch, waits out death and the win before reporting them, and owns the level's look (colour packs,
// fog, music, scenery roll) and its tutorial hands. `Heel::LevelItem` is the base of every runner item.
#pragma once

#include "base/Level.h"
#include "engine/core/Event.h"
#include "heel/SwiperDetector.h"

#include <memory>
#include <vector>

class HUDView;
class HandTutorialPath;
namespace Engine {
class AudioSourceComponent;
class AudioClip;
class ShotSequence;
} // namespace Engine

namespace Heel {

class LevelItem;
class Character;
class GameCamera;
class ColorDefination;

class Level : public Base::LevelGeneric<Level, LevelItem> {
public:
    static constexpr float TOUCH_SENSITIVITY = 5.0f;
    static constexpr float endWaitTime = 1.0f;
    static constexpr float wonWaitTime = 2.0f;
    // Swipe recogniser thresholds: a share of the screen width, and seconds.
    static constexpr float SWIPE_DISTANCE_SHARE = 0.2f;
    static constexpr float SWIPE_TIME = 0.3f;
    // Tutorial hands by index.
    static constexpr int TUTORIAL_START = 0;
    static constexpr int TUTORIAL_KNEEL = 1;
    static constexpr int TUTORIAL_MOVES = 2;
    // Music loudness while a level plays, as a share of the stored volume.
    static constexpr float MUSIC_PERCENT = 0.9f;

    // Scene content
    float GAME_SPEED = 30;
    std::vector<std::shared_ptr<ColorDefination>> colorChangePacks;
    std::vector<int> colorOrder;
    Engine::Handle<Character> character;
    Engine::Handle<GameCamera> gameCamera;
    std::vector<Engine::Handle<HandTutorialPath>> tutorialPath;
    Engine::Handle<Engine::ShotSequence> winCamSequence;
    Engine::Handle<Engine::AudioSourceComponent> _audioSource;
    std::string music;  // clip content path
    Engine::Handle<Engine::SceneObject> environment;
    Engine::Handle<Engine::SceneObject> rotateEnvironment;
    float timeBetweenTaps = 0.2f;

    // Run state
    int colorID = 0;
    int colorOrderID = 0;
    float screenWidth = 0;
    bool isDragging = false;
    Engine::Vector2 dragStartPoint;
    int dragPointerId = 0;  // the finger that steers; others are ignored while it is down
    bool hasStarted = false;
    bool hasEnded = false;
    bool hasWon = false;
    float endWaitTimer = 0;
    float firstTapTime = 0;
    bool doubleTapInitialized = false;
    int gemCount = 0;  // gems collected this run (the bot reports it)
    Engine::Handle<HUDView> hud;
    std::unique_ptr<SwiperDetector> swipeDetector;

    Engine::Event<int> ColorChangedEvent;
    Engine::Event<> OnSingleTap;
    Engine::Event<> OnDoubleTap;

    // Operations the items call
    void CutoffCharacterHeelSegments(int index, bool deleteSegments);
    void BeginStomp(float stompZ, std::function<void()> callback);
    void TriggerTutorial(int index);
    void DismissTutorial(int index);
    // Starts the win; a second call, or one after the loss was seen, is ignored.
    void SetWinEnd(bool isPlayWinCam);
    void PlayWinCam();
    void TriggerColorChange();
    void SwapOrderColor();
    void AddCash(int value);
    Engine::AudioSourceComponent* GetAudioSource();
    void TriggerMusic();
    void PauseMusic();
    void HideEnvironment();
    void SetEnvironmentRoll(float value);
    void SingleTap();
    void DoubleTap();
    // Swipes reach the character: down kneels inside a kneel zone, up stands up again.
    void OnSwipeDown();
    void OnSwipeUp();
    void OnSwipeLeft() {}
    void OnSwipeRight() {}

    // Framework
    void OnCreate() override;
    void BeginLevel(bool isRefresh) override;
    void UpdateLevel(float dt) override;
    void ProcessPointerDown(const Engine::PointerEvent& e) override;
    void ProcessPointerUp(const Engine::PointerEvent& e) override;
    void ProcessDrag(const Engine::PointerEvent& e) override;

    static void Bind(Engine::ClassBuilder<Level>& b);

private:
    static constexpr const char* SINGLE_TAP = "SingleTap";
};

class LevelItem : public Base::LevelItemGeneric<Level, LevelItem> {
public:
    static void Bind(Engine::ClassBuilder<LevelItem>& b) { b.Base<Base::LevelItemGeneric<Level, LevelItem>>(); }
};

} // namespace Heel
