/*
 * Runs one level from first touch to result. OnCreate builds the swipe detector that the pointer
 * handlers rely on, and BeginLevel clears the run flags. The first touch sets the character
 * walking; later touches feed steering, tap timing and swipes side by side. UpdateLevel polls for
 * death and counts down to the reported result. hasEnded and hasWon exclude each other, whichever
 * is set first, which is why both can share endWaitTimer.
 */
#include "heel/HeelLevel.h"

#include "audio/SoundSystem.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/camera/ShotSequence.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneRendering.h"
#include "heel/Character.h"
#include "heel/ColorDefination.h"
#include "heel/GameCamera.h"
#include "heel/HandTutorialPath.h"
#include "heel/HeelGameData.h"
#include "ui/HUDView.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace Heel {

void Level::OnCreate() {
    Base::Level::RestoreBaseGravity();
    screenWidth = Engine::Runtime::Current()->GetScreenSize().x;
    // The distance follows the screen: a width of 1080 needs 216.
    swipeDetector = std::make_unique<SwiperDetector>(screenWidth * SWIPE_DISTANCE_SHARE, SWIPE_TIME);
    // The callbacks capture this, which holds because the level owns the detector.
    swipeDetector->OnSwipeDown.Add([this] { OnSwipeDown(); });
    swipeDetector->OnSwipeUp.Add([this] { OnSwipeUp(); });
    swipeDetector->OnSwipeLeft.Add([this] { OnSwipeLeft(); });
    swipeDetector->OnSwipeRight.Add([this] { OnSwipeRight(); });
    if (UIManager* ui = UIManager::Instance()) {
        // The cast gives null when the top foreground view is no HUD, so each use of hud checks it
        // first.
        hud = dynamic_cast<HUDView*>(ui->GetTopView(UILayer::FOREGROUND));
        if (HUDView* h = hud.Get()) h->ShowButtons(!hasStarted);
    }
    HeelGameData::SetSuperMultiplier(1);
}

void Level::BeginLevel(bool isRefresh) {
    LevelGeneric::BeginLevel(isRefresh);
    hasStarted = isDragging = hasEnded = hasWon = false;
    endWaitTimer = 0;
    gemCount = 0;
    // Death takes the follow target away from the camera, so each start has to hand it back.
    if (GameCamera* cam = gameCamera.Get())
        if (Character* c = character.Get()) cam->followObject = &c->GetSceneObject();
    TriggerTutorial(TUTORIAL_START);
    if (HeelGameData::EnableFog()) Engine::RenderSettings::SetFogEnabled(true);
    // Also moves on in colorOrder, so each start of the level shows the next variation.
    TriggerColorChange();
    if (Engine::AudioSourceComponent* source = GetAudioSource()) {
        // With no clip named, the source keeps the one it has. The clip is set before TriggerMusic
        // may start playback.
        if (!music.empty()) source->SetClipPath(music);
        source->SetLoop(true);
    }
    TriggerMusic();
}

void Level::UpdateLevel(float dt) {
    LevelGeneric::UpdateLevel(dt);
    Character* c = character.Get();
    if (hasEnded) {
        // Counting starts in the update after the death was seen, and the loss is reported once
        // endWaitTime has built up.
        endWaitTimer += dt;
        if (endWaitTimer >= endWaitTime) SetLose();
    } else if (!hasWon && c && c->IsDead()) {
        // Once the win has started, a fall does not turn it into a loss.
        hasEnded = true;
        endWaitTimer = 0;
        // The camera stops following the dead character.
        if (GameCamera* cam = gameCamera.Get()) cam->followObject.Reset();
    }
    if (hasWon) {
        endWaitTimer += dt;
        if (endWaitTimer >= wonWaitTime) {
            SetWin();
            PauseMusic();
        }
    }
}

// Only a pointer that is still held blocks a new one. If the steering finger is no longer down but
// its release never arrived, the next touch takes over instead of being locked out.
void Level::ProcessPointerDown(const Engine::PointerEvent& e) {
    // A second finger (or a resting palm) would otherwise take the steering over and stop it when lifted.
    if (isDragging && e.pointerId != dragPointerId &&
        Engine::Runtime::Current()->GetInput().IsPointerHeld(dragPointerId))
        return;
    Character* c = character.Get();
    if (!hasStarted) {
        hasStarted = true;
        if (c) c->SetState(Character::State::WALK);
    }
    if (HUDView* h = hud.Get()) h->ShowButtons(!hasStarted);
    isDragging = true;
    dragPointerId = e.pointerId;
    dragStartPoint = e.position;
    // Clears any steering left from an earlier drag; only movement after this touch counts.
    if (c) c->MoveXY(0, 0);
    float now = Engine::Time::GetTime();
    swipeDetector->OnTouchDown(e.position, now);
    DismissTutorial(TUTORIAL_START);
    // Taps are counted on touch down. The timer is set before the double-tap test, so a quick
    // second touch cancels its own pending single tap as well. With a gap of 0.2, touches at 1.00
    // and 1.15 make a double tap.
    Invoke(SINGLE_TAP, timeBetweenTaps, [this] { SingleTap(); });
    if (doubleTapInitialized) {
        if (now - firstTapTime < timeBetweenTaps) {
            CancelInvoke(SINGLE_TAP);
            doubleTapInitialized = false;
            OnDoubleTap.Invoke();
        }
    } else {
        doubleTapInitialized = true;
        firstTapTime = now;
    }
}

void Level::ProcessDrag(const Engine::PointerEvent& e) {
    if (!isDragging || e.pointerId != dragPointerId) return;
    // dragStartPoint moves along at the end of each event, so this is the travel since the last
    // event, not since the touch began.
    Engine::Vector2 delta = e.position - dragStartPoint;
    // On a screen 1000 wide, 50 pixels give 0.25 and 200 or more give the full 1.
    float x = std::clamp(delta.x / screenWidth * TOUCH_SENSITIVITY, -1.0f, 1.0f);
    // Divided by the width as well, so equal finger travel steers equally on both axes.
    float y = std::clamp(delta.y / screenWidth * TOUCH_SENSITIVITY, -1.0f, 1.0f);
    if (Character* c = character.Get()) c->MoveXY(x, y);
    dragStartPoint = e.position;
}

void Level::ProcessPointerUp(const Engine::PointerEvent& e) {
    // Lifting a finger that does not steer changes nothing.
    if (!isDragging || e.pointerId != dragPointerId) return;
    isDragging = false;
    if (Character* c = character.Get()) c->MoveXY(0, 0);
    swipeDetector->CheckSwipe(e.position, Engine::Time::GetTime());
}

void Level::SingleTap() {
    // Runs from the timer when no second touch came in time; the next touch then opens a new pair.
    doubleTapInitialized = false;
    OnSingleTap.Invoke();
}

void Level::DoubleTap() {
    doubleTapInitialized = false;
    OnDoubleTap.Invoke();
}

void Level::OnSwipeDown() {
    if (Character* c = character.Get()) c->SwipeDown();
}

void Level::OnSwipeUp() {
    if (Character* c = character.Get()) c->SwipeUp();
}

void Level::CutoffCharacterHeelSegments(int index, bool deleteSegments) {
    // HeelSegment::Detach comes through here, so the character handles the cut for the whole
    // stack.
    if (Character* c = character.Get()) c->CutoffHeelSegments(index, deleteSegments);
}

void Level::BeginStomp(float stompZ, std::function<void()> callback) {
    // Without a character the callback is dropped uncalled, so a caller must not depend on it to
    // go on.
    if (Character* c = character.Get()) c->BeginStomp(stompZ, std::move(callback));
}

void Level::TriggerTutorial(int index) {
    // Indexes outside the list are ignored, so a level may have fewer hands than the tutorial
    // constants name.
    if (index < 0 || index >= int(tutorialPath.size())) return;
    if (HandTutorialPath* hand = tutorialPath[size_t(index)].Get()) hand->SetState(HandTutorialPath::STATE::SHOW);
}

void Level::DismissTutorial(int index) {
    if (index < 0 || index >= int(tutorialPath.size())) return;
    if (HandTutorialPath* hand = tutorialPath[size_t(index)].Get()) hand->SetState(HandTutorialPath::STATE::HIDE);
}

void Level::SetWinEnd(bool isPlayWinCam) {
    if (hasWon || hasEnded) return;
    hasWon = true;
    // The timer is shared with the loss. UpdateLevel reports the win once wonWaitTime has passed.
    endWaitTimer = 0;
    if (Character* c = character.Get()) c->SetState(Character::State::END);
    if (isPlayWinCam) PlayWinCam();
}

void Level::PlayWinCam() {
    if (GameCamera* cam = gameCamera.Get()) cam->SwitchToWinCamera();
    if (Engine::ShotSequence* seq = winCamSequence.Get()) seq->Play();
}

void Level::SwapOrderColor() {
    // An empty order keeps the current variation.
    if (colorOrder.empty()) return;
    // Brings a stored position back into range if the order has become shorter.
    colorOrderID = std::clamp(colorOrderID, 0, int(colorOrder.size()) - 1);
    colorID = colorOrder[size_t(colorOrderID)];
    // Wraps around: the order {2, 0, 1} gives 2, 0, 1 and then 2 again.
    colorOrderID = (colorOrderID + 1) % int(colorOrder.size());
}

void Level::TriggerColorChange() {
    SwapOrderColor();
    for (const auto& pack : colorChangePacks)
        if (pack) pack->TriggerColorChange(colorID);
    // Raised after the packs have changed, so listeners find the new colours in place.
    ColorChangedEvent.Invoke(colorID);
}

void Level::AddCash(int value) {
    // The cash counts whether or not a HUD shows it.
    HeelGameData::AddCash(value);
}

Engine::AudioSourceComponent* Level::GetAudioSource() {
    // A source set in the scene comes first; otherwise the sound system's music player is stored
    // for later calls. The result may be null.
    if (Engine::AudioSourceComponent* s = _audioSource.Get()) return s;
    if (SoundSystem* sound = SoundSystem::Instance()) _audioSource = sound->MusicPlayer;
    return _audioSource.Get();
}

void Level::TriggerMusic() {
    if (SoundSystem* sound = SoundSystem::Instance()) sound->OnVolumeChangeByPercent(SoundType::MUSIC, MUSIC_PERCENT, false);
    // A source that is already playing is left alone, so music carries on across a restart.
    if (Engine::AudioSourceComponent* s = GetAudioSource(); s && !s->IsPlaying()) s->Play();
}

void Level::PauseMusic() {
    if (Engine::AudioSourceComponent* s = GetAudioSource(); s && s->IsPlaying()) s->Pause();
}

void Level::HideEnvironment() {
    if (Engine::SceneObject* env = environment.Get()) env->SetActive(false);
}

void Level::SetEnvironmentRoll(float value) {
    // Replaces the whole local rotation, so any tilt about x or y is lost.
    if (Engine::SceneObject* env = rotateEnvironment.Get())
        env->GetTransform().SetLocalRotation(Engine::Quaternion::Euler(0, 0, value));
}

void Level::Bind(Engine::ClassBuilder<Level>& b) {
    // Run state is left unbound, since OnCreate and BeginLevel set it up.
    b.Base<Base::LevelGeneric<Level, LevelItem>>();
    b.Field("GAME_SPEED", &Level::GAME_SPEED).Field("colorChangePacks", &Level::colorChangePacks);
    b.Field("colorOrder", &Level::colorOrder).Field("character", &Level::character);
    b.Field("gameCamera", &Level::gameCamera).Field("tutorialPath", &Level::tutorialPath);
    b.Field("winCamSequence", &Level::winCamSequence).Field("_audioSource", &Level::_audioSource);
    b.Field("music", &Level::music).Field("environment", &Level::environment);
    b.Field("rotateEnvironment", &Level::rotateEnvironment).Field("timeBetweenTaps", &Level::timeBetweenTaps);
    b.Method("TriggerColorChange", &Level::TriggerColorChange).Method("PlayWinCam", &Level::PlayWinCam);
    b.Method("HideEnvironment", &Level::HideEnvironment).Method("SetWinEnd", &Level::SetWinEnd);
    b.Method("TriggerTutorial", &Level::TriggerTutorial).Method("DismissTutorial", &Level::DismissTutorial);
}

} // namespace Heel
