/*
 * Runs a ride as a small state machine: the first press sets isStart, fixed steps then add speed *
 * dt to distanceTravelled and place the node on a path, and per-frame updates time the wait
 * between the result and SetWin or SetLose. hasWon and hasEnded exclude each other, which lets
 * both waits share endWaitTimer. BeginLevel must reset this state before a run. The endless mode
 * keeps the same input and result handling but replaces the fixed step, and swaps coursePath for
 * the next section whenever the current one is used up.
 */
#include "surf/SurfLevel.h"

#include "audio/SoundSystem.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Runtime.h"
#include "engine/path/PathCurve.h"
#include "heel/HandTutorialPath.h"
#include "heel/HeelGameData.h"
#include "surf/GameCamera.h"
#include "surf/PlayerController.h"
#include "ui/HUDView.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Surf {

int Level::MultiplierFor(int podiumSteps) {
    // The division is in floats so that a started group of three counts as a whole one: 0 steps
    // give 2, 1 to 3 give 3, 4 give 4, and from 22 steps on the result is 10.
    int m = int(std::ceil(float(podiumSteps) / 3.0f)) + 2;
    return std::min(m, MAX_MULTIPLIER);
}

void Level::OnCreate() {
    Base::Level::RestoreBaseGravity();
    // Read once here, so drags are scaled by the width the screen had when the level was created.
    screenWidth = Engine::Runtime::Current()->GetScreenSize().x;
    // A starting value; SetWinEnd replaces it with the one earned on the podium.
    Heel::HeelGameData::SetSuperMultiplier(3);
}

bool Level::IsBoost() const {
    PlayerController* p = player.Get();
    return p && p->isBoost;
}

void Level::BeginLevel(bool isRefresh) {
    LevelGeneric::BeginLevel(isRefresh);
    StartRoutine(FindHud());
    hasEnded = hasWon = false;
    isStart = false;
    isDragging = false;
    endWaitTimer = 0;
    podiumTriggerCount = 0;
    coinCount = 0;
    // The ride begins as far along the path as the node's z in the scene: a node at z = 12 starts
    // at distance 12.
    distanceTravelled = GetTransform().GetPosition().z;
    TriggerTutorial(0);
    if (GameCamera* cam = gameCamera.Get()) cam->SetFollowObject(&GetSceneObject());
    StartMusic();
}

void Level::StartMusic() {
    SoundSystem* sound = SoundSystem::Instance();
    if (!sound) return;
    Engine::AudioSourceComponent* source = sound->MusicPlayer.Get();
    if (!source) return;
    // A level without its own music leaves the clip the player already has.
    if (!music.empty()) source->SetClipPath(music);
    source->SetLoop(true);
    if (!source->IsPlaying()) source->Play();
}

Engine::Routine Level::FindHud() {
    while (!UIManager::Instance())
        co_await Engine::NextFrame{};
    // Polls once a frame until a HUD view is active. The manager is looked up again on each pass
    // because frames go by in between. A level without a HUD just keeps waiting here, and the
    // other methods check the handle before using it.
    while (!hud.Get()) {
        if (UIManager* ui = UIManager::Instance()) hud = ui->GetActiveView<HUDView>(UILayer::FOREGROUND);
        co_await Engine::NextFrame{};
    }
    // A frame has passed since the handle was filled, so it is read again instead of being
    // trusted.
    if (HUDView* h = hud.Get()) {
        h->ShowButtons(!isStart);
        h->ShowLevelBar(false);
        if (PlayerController* p = player.Get()) p->hud = h;
    }
}

void Level::ProcessPointerDown(const Engine::PointerEvent& e) {
    PlayerController* p = player.Get();
    // Only the first press of a run starts the surfer; later presses just begin a new drag.
    if (!isStart) {
        if (p) p->StartUp();
        isStart = true;
    }
    isDragging = true;
    dragStartPoint = e.position;
    // Clears the steering left from an earlier drag, since a press alone has no movement yet.
    if (p) p->MoveXY(0, 0);
    if (HUDView* h = hud.Get()) {
        h->ShowLevelBar(true);
        h->ShowButtons(!isStart);
    }
    DismissTutorial(0);
}

void Level::ProcessDrag(const Engine::PointerEvent& e) {
    if (!isDragging) return;
    Engine::Vector2 delta = e.position - dragStartPoint;
    // Both axes are divided by the width, so equal finger movement steers equally in x and y. On a
    // screen 1000 wide, a move of 50 gives 0.5, and 100 or more gives the full 1.
    float x = std::clamp(delta.x / screenWidth * TOUCH_SENSITIVITY, -1.0f, 1.0f);
    float y = std::clamp(delta.y / screenWidth * TOUCH_SENSITIVITY, -1.0f, 1.0f);
    if (PlayerController* p = player.Get()) p->MoveXY(x, y);
    // Moving the start point makes the next delta cover only the movement since this event, not
    // since the press.
    dragStartPoint = e.position;
}

void Level::ProcessPointerUp(const Engine::PointerEvent&) {
    if (!isDragging) return;
    isDragging = false;
    if (PlayerController* p = player.Get()) p->MoveXY(0, 0);
}

void Level::PlaceOnPath(Engine::PathCurve& path, float distance) {
    // The roll stands on the right of the product, so it turns about the path's own forward axis
    // and not the world's.
    GetTransform().SetPositionAndRotation(path.GetPointAtDistance(distance),
                                          path.GetRotationAtDistance(distance) * PathRoll());
}

void Level::FixedUpdateLevel(float dt) {
    LevelGeneric::FixedUpdateLevel(dt);
    // The base step above runs in any state; only the ride waits for the first press and stops at
    // a result.
    if (hasWon || hasEnded || !isStart) return;
    // One counter serves both paths and is not reset here when isFinish switches them;
    // ResetDistanceTravel is the way to restart it.
    distanceTravelled += speed * dt;
    PlayerController* p = player.Get();
    if (p && p->isFinish) {
        if (Engine::PathCurve* path = finishPath.Get()) {
            PlaceOnPath(*path, distanceTravelled);
            // A podium shorter than the pile would leave the run riding on for ever: the end of the
            // finish path ends the level as a win with the steps counted so far.
            if (distanceTravelled >= path->GetLength()) SetWinEnd(true);
        }
    } else if (Engine::PathCurve* path = coursePath.Get()) {
        PlaceOnPath(*path, distanceTravelled);
        // The lower bound avoids dividing by zero on a path without length.
        if (HUDView* h = hud.Get()) h->SetProgress(distanceTravelled / std::max(path->GetLength(), 0.001f));
    }
}

void Level::UpdateLevel(float dt) {
    LevelGeneric::UpdateLevel(dt);
    PlayerController* p = player.Get();
    // Tested before the fall is detected, so the two-second wait for the loss starts counting on
    // the update after the fall.
    if (hasEnded) {
        endWaitTimer += dt;
        if (endWaitTimer >= endWaitTime) SetLose();
    } else if (!hasWon && p && p->IsDead()) {
        // A fall after the win has started does not take the win away.
        endWaitTimer = 0;
        hasEnded = true;
    }
    if (hasWon && !hasEnded) {
        endWaitTimer += dt;
        if (endWaitTimer >= wonWaitTime) SetWin();
    }
}

void Level::SetWinEnd(bool isPlayWinCam) {
    // The first result stands: a repeated call neither restarts the wait nor replays the
    // animation, and a run already lost cannot turn into a win.
    if (hasWon || hasEnded) return;
    hasWon = true;
    endWaitTimer = 0;
    if (PlayerController* p = player.Get()) p->PlayWinAnim();
    if (isPlayWinCam)
        if (GameCamera* cam = gameCamera.Get()) cam->PlayWinCam();
    // Uses the steps counted up to this moment, for example 7 steps give 5. Steps counted later do
    // not change it.
    Heel::HeelGameData::SetSuperMultiplier(MultiplierFor(podiumTriggerCount));
}

void Level::DetachSkate() {
    if (PlayerController* p = player.Get()) p->DetachSkate();
}

bool Level::DetachSkate(Skate* skate, bool isEnd) {
    PlayerController* p = player.Get();
    // Without a player nothing is detached and the caller gets false.
    return p && p->DetachSkate(skate, isEnd);
}

void Level::AddCash(int value) {
    // The cash counts whether or not a HUD shows it (a level played on its own has none).
    Heel::HeelGameData::AddCash(value);
}

void Level::OnScore(int value, Engine::Vector3) {
    coinCount += value;
    // Unlike coinCount, the score grows only while a HUD is there to show it.
    if (hud.Get()) _score += value;
}

void Level::TriggerTutorial(int index) {
    // Indexes outside the list are ignored, so BeginLevel can ask for tutorial 0 on levels that
    // have none.
    if (index < 0 || index >= int(tutorialPath.size())) return;
    if (HandTutorialPath* hand = tutorialPath[size_t(index)].Get())
        hand->SetState(HandTutorialPath::STATE::SHOW);
}

void Level::DismissTutorial(int index) {
    if (index < 0 || index >= int(tutorialPath.size())) return;
    if (HandTutorialPath* hand = tutorialPath[size_t(index)].Get())
        hand->SetState(HandTutorialPath::STATE::HIDE);
}

void Level::Bind(Engine::ClassBuilder<Level>& b) {
    b.Base<Base::LevelGeneric<Level, LevelItem>>();
    b.Field("player", &Level::player).Field("speed", &Level::speed).Field("coursePath", &Level::coursePath);
    b.Field("finishPath", &Level::finishPath).Field("tutorialPath", &Level::tutorialPath);
    b.Field("gameCamera", &Level::gameCamera).Field("music", &Level::music).Field("isZ", &Level::isZ);
    b.Method("SetWinEnd", &Level::SetWinEnd)
        .Method("IncreasePodiumTriggerCount", &Level::IncreasePodiumTriggerCount);
    b.Method("TriggerTutorial", &Level::TriggerTutorial).Method("DismissTutorial", &Level::DismissTutorial);
}

// Endless mode

void LevelEndlessMode::BeginLevel(bool isRefresh) {
    // The base goes first because it resets the run; the section spawned after it then supplies
    // coursePath.
    Level::BeginLevel(isRefresh);
    SpawnNextSection();
}

void LevelEndlessMode::ShuffleSections() {
    if (listPathways.empty()) return;
    int n = int(listPathways.size());
    // The index list is built only when the number of templates changes; later rounds shuffle the
    // order left by the previous one.
    if (int(randomNumbers.size()) != n) {
        randomNumbers.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            randomNumbers[size_t(i)] = i;
    }
    // The engine's seeded generator keeps a run repeatable for a given seed.
    for (int i = 0; i < n - 1; ++i) {
        // Each position swaps with itself or a later one, so the list stays a permutation and no
        // template repeats within a round.
        int j = Engine::Random::Range(i, n);
        std::swap(randomNumbers[size_t(i)], randomNumbers[size_t(j)]);
    }
    Engine::Runtime* rt = Engine::Runtime::Current();
    Engine::Transform* parent = sectionRoot.Get() ? &sectionRoot->GetTransform() : nullptr;
    for (int i = 0; i < n; ++i) {
        const auto& tmpl = listPathways[size_t(randomNumbers[size_t(i)])];
        if (!tmpl) continue;
        Engine::SceneObject* copy = rt->Instantiate(*tmpl, parent);
        if (!copy) continue;
        Pathway* section = copy->GetComponent<Pathway>();
        if (!section) {
            Engine::Log::Error("Endless level: section template '", copy->GetName(), "' has no Surf.Pathway");
            rt->Destroy(copy);
            continue;
        }
        // Copies wait inactive in the queue. ActivateSection relies on this to tell that their
        // items are not yet added to the level.
        copy->SetActive(false);
        pathwaysQueue.push_back(section);
    }
}

Pathway* LevelEndlessMode::Dequeue() {
    // A queue emptied by the last take is refilled first, so even one template never dequeues from nothing.
    while (!pathwaysQueue.empty() && !pathwaysQueue.front().Get())
        pathwaysQueue.pop_front();
    if (pathwaysQueue.empty()) ShuffleSections();
    if (pathwaysQueue.empty()) return nullptr;
    Pathway* p = pathwaysQueue.front().Get();
    pathwaysQueue.pop_front();
    return p;
}

void LevelEndlessMode::ActivateSection(Pathway& section) {
    Engine::SceneObject& obj = section.GetSceneObject();
    // A section is activated as the next one and comes here again as the current one; returning
    // early keeps its items from being added twice.
    if (obj.GetActiveSelf()) return;
    obj.SetActive(true);
    Engine::SceneObject* root = section.itemRoot.Get() ? section.itemRoot.Get() : &obj;
    for (LevelItem* item : root->GetComponentsInChildren<LevelItem>())
        AddItem(item);
}

void LevelEndlessMode::SpawnNextSection() {
    if (listPathways.empty()) return;
    // With templates A, B, C in the queue, the first call makes A current and B next. The second
    // makes A last, B current and C next.
    if (!currentSection.Get()) currentSection = Dequeue();
    if (nextSection.Get()) {
        lastSection = currentSection;
        currentSection = nextSection;
    }
    nextSection = Dequeue();
    Pathway* current = currentSection.Get();
    if (!current) return;
    Engine::PathCurve* path = current->sectionPath.Get();
    if (Pathway* next = nextSection.Get(); next && path) {
        // The following section is attached to the end of the current path, so the current one
        // must already be in its final place.
        int last = path->GetVertexCount() - 1;
        next->GetTransform().SetPositionAndRotation(path->GetVertexPoint(last),
                                                    path->GetRotationAtFraction(1) * PathRoll());
    }
    // The delay keeps the section just ridden in place for a while: at the default speed of 10,
    // about 20 units of riding.
    if (Pathway* old = lastSection.Get())
        Engine::Runtime::Current()->Destroy(&old->GetSceneObject(), SECTION_DESTROY_DELAY);
    coursePath = path;
    ActivateSection(*current);
    if (Pathway* next = nextSection.Get()) ActivateSection(*next);
    ++sectionsSpawned;
}

void LevelEndlessMode::FixedUpdateLevel(float dt) {
    // The whole step: the items' own fixed steps do not run in this mode.
    if (hasWon || hasEnded || !isStart) return;
    distanceTravelled += speed * dt;
    Engine::PathCurve* path = coursePath.Get();
    PlayerController* p = player.Get();
    if (path && !(p && p->isFinish)) PlaceOnPath(*path, distanceTravelled);
    // Checked after placing, so the node has reached the end of this path before coursePath
    // changes.
    if (path && distanceTravelled >= path->GetLength()) {
        SpawnNextSection();
        // Distances are counted per section, so the new path is ridden from its start.
        distanceTravelled = 0;
    }
}

void LevelEndlessMode::Bind(Engine::ClassBuilder<LevelEndlessMode>& b) {
    b.Base<Level>();
    b.Field("listPathways", &LevelEndlessMode::listPathways)
        .Field("sectionRoot", &LevelEndlessMode::sectionRoot);
}

} // namespace Surf
