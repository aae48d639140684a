/*
 * Runs the menu screen shown over the showroom scene: mode choice, level list, win result with its
 * reward, cash animation and shop. PlayShowAnimation starts a routine that loads the showroom,
 * hides the level and enters the first state for the screen's location; from there SetState closes
 * the panel of the old state and opens that of the next. After a win, control runs RESULT,
 * ADD_CASH, NEXT_LEVEL, NEXT, with Update driving the timers and the flying cash. The state field
 * doubles as the guard against repeated taps, so changes of state must go through SetState.
 */
#include "ui/HomeView.h"

#include "audio/SoundSystem.h"
#include "base/Level.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/GameSystem.h"
#include "heel/HeelGameData.h"
#include "heel/HomeScene.h"
#include "heel/ShopCharacter.h"
#include "localization/AutoLoadText.h"
#include "localization/Localization.h"
#include "quenmar/GameApplication.h"
#include "quenmar/utilities/Logger.h"
#include "shop/ModeItem.h"
#include "ui/GiftMeter.h"
#include "ui/RewardDecorations.h"
#include "ui/ShopPanelSeam.h"
#include "ui/TextFormat.h"
#include "ui/UIManager.h"
#include "ui/UIPalette.h"
#include "ui/UIPanel.h"
#include "ui/Warning.h"

#include <algorithm>
#include <cmath>
#include <optional>

using GeneralGame::GameSystem;
using Quenmar::GameApplication;
using Quenmar::Logger;

namespace {

// An object already in the wanted state is left alone, and null is accepted, so callers can pass
// parts that a template leaves out.
void SetActiveOf(Engine::SceneObject* o, bool active) {
    if (o && o->GetActiveSelf() != active) o->SetActive(active);
}
// Takes a handle to a component but switches the whole object that carries it; an empty handle
// does nothing.
template <class T> void SetActiveOf(const Engine::Handle<T>& h, bool active) {
    if (T* c = h.Get()) SetActiveOf(&c->GetSceneObject(), active);
}
template <class T> bool IsActive(const Engine::Handle<T>& h) {
    T* c = h.Get();
    return c && c->GetSceneObject().GetActiveSelf();
}
void SetText(const Engine::Handle<Engine::Text>& h, const std::string& text) {
    if (Engine::Text* t = h.Get()) t->SetText(text);
}
std::string Cash(int amount) {
    return FormatText(HomeView::CASH_FORMAT, {std::to_string(amount)});
}
// Debug mode stands in for the ads: a rewarded video counts as watched and the interstitial before
// closing is left out. Without an application object the answer is false.
bool IsDebugMode() {
    GameApplication* app = GameApplication::Instance();
    return app && app->IsDebugMode();
}
// The runner's view of a catalogue item, for the showroom's preview.
Heel::ShopItemData RunnerItem(const GeneralGame::ShopItemData& item) {
    // The values go in by position, so their order must follow the fields of the runner's struct.
    // An item without a category gets an empty category name.
    return {item.name, item.category ? item.category->name : std::string(), item.assetPath, item.isStartItem};
}

} // namespace

// The name is more than a label: SelectTab looks up the shop category with it, so it has to match
// a category name in the game data.
void HomeView::CategoryTab::Bind(Engine::ClassBuilder<CategoryTab>& b) {
    b.Field("name", &CategoryTab::name).Field("button", &CategoryTab::button);
}

// The screen's own parameters win over those of the game system, and with neither the level is
// worth 0. The second lookup matters when OnCreate found no game system or one without parameters.
int HomeView::LevelCash() const {
    if (gameParameters) return gameParameters->LevelCash();
    GameSystem* gs = GameSystem::Instance();
    return gs && gs->gameParameters ? gs->gameParameters->LevelCash() : 0;
}

// ---- View hooks ----

void HomeView::OnCreate() {
    // Parameters already set on the screen are kept; the game system's are a fallback.
    UIView::OnCreate();
    if (!gameParameters)
        if (GameSystem* gs = GameSystem::Instance()) gameParameters = gs->gameParameters;
}

void HomeView::OnLoaded() {
    UIView::OnLoaded();
    if (Game* g = Game::Instance()) {
        g->CheckRewardedAds();
        // Nothing to do when a video loads: the result panel reads the flag when it opens.
        rewardedSubscription = g->OnRewardedVideoLoaded.Add([](bool) {});
    }
    // -1 means that no tab is open. OpenPanel returns early on any other value, so a stale tab
    // here would keep the shop from opening.
    activeTab = -1;
    GameSystem* gs = GameSystem::Instance();
    // Taken before any reward is paid, this is the amount from which the counter climbs while the
    // cash flies.
    cashAmount = gs ? gs->GetCashAmount() : 0;
    UpdateCashAmountDisplay();
    SetActiveOf(floatingCashIcon.Get(), false);
    SetActiveOf(backButton.Get(), false);
}

// The subscription is removed if the game controller still exists, and its id goes back to 0,
// which stands for none, so a second call removes nothing.
void HomeView::OnUnloaded() {
    if (Game* g = Game::Instance(); g && rewardedSubscription)
        g->OnRewardedVideoLoaded.Remove(rewardedSubscription);
    rewardedSubscription = 0;
    UIView::OnUnloaded();
}

void HomeView::PlayShowAnimation() {
    // Set here as well as in the routine, so the flag does not depend on when the routine first
    // runs.
    isInMenuTransision = true;
    StartRoutine(LoadScene());
}

void HomeView::PlayHideAnimation() {
    isInMenuTransision = true;
    StartRoutine(UnloadScene());
}

// Order matters: the showroom has to be loaded before its HomeScene can be found, and homeScene
// and the two flight positions have to be set before SetState, which uses the scene for camera and
// character and may lead on to the cash flight. The transition flag drops before the fade-in, not
// after it.
Engine::Routine HomeView::LoadScene() {
    isInMenuTransision = true;
    Logger::Important("Load Home Scene");
    Engine::Runtime* rt = Engine::Runtime::Current();
    // A showroom that is still loaded is used again instead of being loaded a second time.
    if (rt && !rt->GetSceneByName(HOME_SCENE)) {
        Engine::WaitFor load{
            rt->LoadSceneAsync(HOME_SCENE)}; // named: a temporary awaiter's state is released twice
        co_await load;
    }
    // The showroom stands where the level is: the level is hidden at every location (closing the screen
    // always loads a level again), or the two would show through each other.
    AddVisibleLevelRoots();
    if (rt) homeScene = rt->FindObjectOfType<HomeScene>();
    floatingStartPos = CanvasCentreOf(floatingCashIconStart.Get());
    floatingEndPos = CanvasCentreOf(floatingCashIconTarget.Get());
    switch (location) {
    case Location::RESULT:
        SetState(State::RESULT);
        break;
    case Location::SHOP:
        SetState(State::SHOP);
        break;
    default:
        SetState(State::MAIN);
        break;
    }
    isInMenuTransision = false;
    UIManager* ui = UIManager::Instance();
    if (ui && ui->NeedFadeIn()) co_await ui->FadeIn();
}

// Switches off the root objects of the level's scene. Without a game controller, a level or a
// scene there is nothing to hide and it returns quietly.
void HomeView::AddVisibleLevelRoots() {
    // The level scene is the one whose level the game controller holds: found through its handle, never by
    // the order in which scenes happen to be loaded.
    Game* g = Game::Instance();
    Base::Level* level = g ? g->level.Get() : nullptr;
    Engine::Scene* scene = level ? level->GetSceneObject().GetScene() : nullptr;
    if (!scene) return;
    for (auto& root : scene->GetRootObjects())
        if (root->GetActiveSelf()) {
            // Roots that were inactive already stay out of the cache, so it lists just those
            // switched off here.
            root->SetActive(false);
            visibleObjectCache.push_back(root.get());
        }
}

// Counterpart of LoadScene: fade out, ask for the level, then unload the showroom. The level is
// requested before the unload is tried, so the player gets one even when the showroom cannot be
// unloaded.
Engine::Routine HomeView::UnloadScene() {
    isInMenuTransision = true;
    UIManager* ui = UIManager::Instance();
    if (ui && !ui->NeedFadeIn()) co_await ui->FadeOut();
    if (Game* g = Game::Instance()) g->LoadLevel(false);
    Engine::Runtime* rt = Engine::Runtime::Current();
    Engine::Scene* home = rt ? rt->GetSceneByName(HOME_SCENE) : nullptr;
    Engine::AsyncOperationPtr op = home ? rt->UnloadSceneAsync(home) : nullptr;
    if (!op) {
        Logger::Error("UnloadScene home: the home scene cannot be unloaded");
        // The early exit has to clear the flag too, or the screen would count as in transition
        // from then on.
        isInMenuTransision = false;
        co_return;
    }
    Engine::WaitFor wait{op}; // named: a temporary awaiter's state is released twice
    co_await wait;
    isInMenuTransision = false;
}

// Centre of an object's rectangle in canvas coordinates: x 100, y 40, width 60 and height 20 give
// (130, 50). A missing object, or one without a RectTransform, gives (0, 0).
Engine::Vector2 HomeView::CanvasCentreOf(Engine::SceneObject* o) const {
    auto* r = o ? o->GetComponent<Engine::RectTransform>() : nullptr;
    if (!r) return {};
    Engine::UiRect rect = r->GetCanvasRect();
    return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
}

// ---- States ----

void HomeView::ShowPanel(int i, bool show) {
    // The index is checked because the list comes from the view's data and may be shorter than the
    // constants expect.
    if (i < 0 || i >= int(views.size())) return;
    // SetShow is called just on a change, so a panel that is already open is not shown again.
    if (UIPanel* p = views[size_t(i)].Get(); p && p->GetShow() != show) p->SetShow(show);
}

// The first switch leaves the old state, the second enters the new one. Asking for the current
// state does nothing, so entry work such as InitResult does not run twice for one result.
void HomeView::SetState(State next) {
    if (next == state) return;
    ShowPanel(GENERAL_VIEW, true);
    switch (state) {
    case State::MAIN:
        ShowPanel(MODE_VIEW, false);
        break;
    case State::MODE_LEVELS:
        ShowPanel(LEVELS_VIEW, false);
        break;
    case State::NEXT_LEVEL:
        ShowPanel(NEXT_VIEW, false);
        break;
    case State::RESULT:
        // The result panel stays open while the cash flies, because the amount on it counts down;
        // leaving ADD_CASH closes it.
        if (next != State::ADD_CASH) ShowPanel(RESULT_VIEW, false);
        break;
    case State::SHOP:
        ShowPanel(SHOP_VIEW, false);
        break;
    case State::ADD_CASH:
        ShowPanel(RESULT_VIEW, false);
        SetActiveOf(floatingCashIcon.Get(), false);
        break;
    default:
        break;
    }
    // Assigned before the entry work, since that work can call SetState again: ADD_CASH with
    // nothing to pay moves straight on to NEXT_LEVEL. Such a nested call should stay the last step
    // of its case, or the steps after it would run in the wrong state.
    state = next;
    HomeScene* scene = homeScene.Get();
    switch (next) {
    case State::MAIN:
        ShowPanel(MODE_VIEW, true);
        InitModes();
        if (scene) {
            scene->TriggerNearCamera();
            scene->UpdateCharacterDisplay(nullptr);
        }
        break;
    case State::MODE_LEVELS:
        ShowPanel(LEVELS_VIEW, true);
        break;
    case State::NEXT_LEVEL:
        StartRoutine(NextLevel_Coroutine());
        break;
    case State::RESULT:
        ShowPanel(RESULT_VIEW, true);
        if (scene) {
            scene->TriggerFarCamera();
            scene->UpdateCharacterDisplay(nullptr);
        }
        InitResult();
        SoundSystem::PlaySFX(SoundIDs::CHEER);
        SoundSystem::PlaySFX(SoundIDs::THUMBS);
        break;
    case State::SHOP:
        ShowPanel(SHOP_VIEW, true);
        if (scene) {
            scene->TriggerFarCamera();
            scene->UpdateCharacterDisplay(nullptr);
        }
        InitTabHighlight();
        break;
    case State::ADD_CASH:
        HideResultButtons();
        ticker = 0;
        SoundSystem::PlaySFX(SoundIDs::SFX_RECEIVE_CASH);
        GameSystem::TriggerHaptic(UIFeedbackType::Success);
        SetActiveOf(floatingCashIcon.Get(), true);
        // Each flight carries the default value unless that would take more than
        // maxFloatingPackCount flights; then the value is rounded up to fit. With a maximum of 10
        // and a default of 5, a reward of 50 flies in packs of 5, while 125 gives (10 + 125 - 1) /
        // 10 = 13: nine packs of 13 and a last one of 8.
        floatingBaseValue = floatingDefaultBaseValue;
        if (maxFloatingPackCount > 0 && int64_t(maxFloatingPackCount) * floatingDefaultBaseValue < rewardCash)
            floatingBaseValue = (maxFloatingPackCount + rewardCash - 1) / maxFloatingPackCount;
        BeginFloating();
        break;
    case State::NEXT:
        SetActiveOf(backButton.Get(), true);
        if (IsDebugMode()) {
            OnClose();
        } else if (GameApplication* app = GameApplication::Instance()) {
            // The advertisement may finish after the screen is gone, so the callback holds a
            // handle and checks it instead of keeping a bare pointer.
            Engine::Handle<HomeView> self = this;
            app->ShowInterstitial([self] {
                if (HomeView* h = self.Get()) h->OnClose();
            });
        } else {
            OnClose();
        }
        break;
    default:
        break;
    }
}

void HomeView::InitModes() {
    // One entry per mode, made once per screen and refilled each time: its play button plays the mode's
    // next level, its banner opens the mode's level list.
    if (Engine::SceneObject* parent = modesParent.Get(); parent && modeItemTemplate) {
        GameSystem* gs = GameSystem::Instance();
        if (parent->GetChildren().empty() && gs)
            for (int id = 0; id < gs->ModesCount(); ++id)
                if (gs->GetMode(id))
                    if (Engine::SceneObject* o = Engine::Runtime::Current()->Instantiate(
                            *modeItemTemplate, &parent->GetTransform()))
                        if (auto* item = o->GetComponent<Shop::ModeItem>()) item->SetID(id);
        // The true also reaches entries that are switched off. Content and callbacks are set on
        // every visit, as progress may have changed since the last one.
        for (Shop::ModeItem* item : parent->GetComponentsInChildren<Shop::ModeItem>(true)) {
            item->SetupContent(gs ? gs->GetMode(item->ID()) : nullptr);
            item->forcePlayNextLevel = [this](Shop::ModeItem& m) { ForceNextLevel(m.ID()); };
            item->bannerButtonPressed = [this](Shop::ModeItem& m) { ModeBannerPressed(m.ID()); };
        }
    }
    // The main play button plays the mode that still has a level, so the last level of a mode is never
    // replayed without end.
    int mode = ModeToPlay();
    GameSystem* gs = GameSystem::Instance();
    const GeneralGame::ModeData* data = gs && mode >= 0 ? gs->GetMode(mode) : nullptr;
    if (Engine::Text* t = playModeText.Get()) {
        // Modes are named by their text id in lower case ("heels"); the tables hold it in upper case.
        t->SetText(Localization::GetTextWithID(data ? ToUpperText(data->Name) : ALL_LEVELS_DONE));
        t->direction = Localization::GetTextDirection();
    }
}

// Prefers the current mode, then the first playable one in index order; playable means it has a
// level order and is not complete. If mode 1 is current but complete and modes 0 and 2 are open,
// the result is 0. -1 means nothing is left, which callers turn into the all-done text or a
// restart.
int HomeView::ModeToPlay() const {
    GameSystem* gs = GameSystem::Instance();
    if (!gs) return -1;
    auto playable = [gs](int m) {
        const std::vector<int>* order = gs->GetLevelOrder(m);
        return order && !order->empty() && !gs->IsCompleteMode(m);
    };
    int current = gs->GetCurrentModeIndex();
    if (current >= 0 && playable(current)) return current;
    for (int m = 0; m < gs->ModesCount(); ++m)
        if (playable(m)) return m;
    return -1;
}

void HomeView::ForceNextLevel(int modeId) {
    // Checked before the selection, so a second tap while the screen is closing cannot move the
    // selected level again.
    if (state == State::NEXT) return;
    GameSystem* gs = GameSystem::Instance();
    if (gs && gs->SelectNextUnplayedLevel(modeId)) {
        SetState(State::NEXT);
        return;
    }
    const GeneralGame::ModeData* mode = gs ? gs->GetMode(modeId) : nullptr;
    Logger::Error("Cannot find next unplayed level for mode: " +
                  (mode ? mode->Name : std::to_string(modeId)));
    // With no unplayed level the tap still leads somewhere: the mode's level list opens.
    ModeBannerPressed(modeId);
}

void HomeView::ModeBannerPressed(int modeId) {
    if (state == State::MODE_LEVELS) return;
    // The list is looked up on first use, inactive children included, because its panel may still
    // be hidden at this point.
    if (!levelView.Get()) levelView = GetComponentInChildren<Shop::LevelView>(true);
    if (Shop::LevelView* list = levelView.Get()) {
        // The list is filled before the state change shows its panel.
        list->SetupView(modeId);
        list->LevelSelectedEvent = [this] { OnLevelSelected(); };
    }
    SetState(State::MODE_LEVELS);
}

void HomeView::OnLevelSelected() {
    SetState(State::NEXT);
}

// ---- Result and rewards ----

void HomeView::InitResult() {
    Game* g = Game::Instance();
    bool rewarded = g && g->HasRewardedAds();
    SetActiveOf(GetButton, !rewarded);
    SetActiveOf(RewardButton, rewarded);
    SetActiveOf(SkipButton, false);
    for (auto* b : {GetButton.Get(), RewardButton.Get(), SkipButton.Get()})
        if (b) b->interactable = true;
    if (Engine::UiImage* ribbon = multiplierRibbon.Get(); ribbon && ribbonColors.size() > 1)
        ribbon->color = ribbonColors[1];
    GameSystem* gs = GameSystem::Instance();
    // A level that set no multiplier still pays its base reward.
    multiplier = videoMultiplier = std::max(1, gs ? gs->SuperMultiplier() : 1);
    SetText(MultiplierText, "x" + std::to_string(videoMultiplier));
    // At SKIP_TIMER the clock in Update stands still, so the skip button is not brought up when
    // there is no video to skip.
    ticker = rewarded ? 0 : SKIP_TIMER;
    int l = LevelCash();
    SetText(rewardContent, Cash(l * multiplier));
    SetText(rewardGet, Cash(l * multiplier));
    SetText(rewardMultiplier, Cash(l * multiplier * videoMultiplier));
    SetText(rewardNoThanks, Localization::GetTextWithID("UI_GET") + Cash(l * multiplier));
    for (auto* t : {rewardNoThanks.Get(), rewardContent.Get()})
        if (t) t->direction = Localization::GetTextDirection();
    if (DoubleCashButton* d = doubleCashButton.Get()) d->SetGlow(rewarded);
    ShowGiftProgress();
}

// Moves the saved meter, so it should run once for each win; InitResult calls it on entering
// RESULT. Without a step the meter is hidden.
void HomeView::ShowGiftProgress() {
    GameSystem* gs = GameSystem::Instance();
    // The win moves the saved meter even when the screen has no meter to show it.
    std::optional<GiftMeter::Step> step = gs ? GiftMeter::AdvanceForWin(*gs) : std::nullopt;
    GiftProgress* meter = giftProgress.Get();
    if (!meter) return;
    meter->GetSceneObject().SetActive(step.has_value());
    if (step) meter->ShowProgress(step->from, step->to, step->gift != nullptr);
}

// Locks the buttons rather than hiding them; InitResult unlocks them for the next result.
void HomeView::HideResultButtons() {
    for (auto* b : {GetButton.Get(), RewardButton.Get(), SkipButton.Get()})
        if (b && b->GetSceneObject().GetActiveSelf()) b->interactable = false;
    if (DoubleCashButton* d = doubleCashButton.Get()) d->SetGlow(false);
    // Stops the clock in Update, or the skip button could still appear after the player has
    // chosen.
    ticker = SKIP_TIMER;
}

void HomeView::PayReward(int amount) {
    // Set before the state change, because entering ADD_CASH works out the size of the packs from
    // it.
    rewardCash = amount;
    // The whole amount is added at once. The flights that follow are display, so cutting them
    // short does not change what was paid.
    if (GameSystem* gs = GameSystem::Instance()) gs->AddCash(amount, true);
    SetState(State::ADD_CASH);
}

void HomeView::OnGetButtonPressed() {
    if (state != State::RESULT) return; // a second tap while the cash flies pays nothing more
    HideResultButtons();
    PayReward(LevelCash() * multiplier);
}

void HomeView::OnRewardedVideoButtonPressed() {
    if (state != State::RESULT) return;
    // The state stays RESULT while the video plays, so the state check alone would let another tap
    // through; locking the buttons closes that gap.
    HideResultButtons();
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    GameSystem::TriggerHaptic(UIFeedbackType::Selection);
    if (IsDebugMode()) {
        OnMultiplierRewardVideoCallback(true);
        return;
    }
    Engine::Handle<HomeView> self = this;
    if (GameApplication* app = GameApplication::Instance())
        app->ShowRewardedVideo(
            [self](bool success) {
                if (HomeView* h = self.Get()) h->OnMultiplierRewardVideoCallback(success);
            },
            nullptr);
    else
        OnMultiplierRewardVideoCallback(false);
}

void HomeView::OnMultiplierRewardVideoCallback(bool success) {
    // A result that arrives after the payment has begun is dropped, so one win is paid once.
    if (state != State::RESULT) return;
    int l = LevelCash();
    // Only a video that was watched pays the video reward; a failed or missing one pays the base reward.
    int amount = success ? l * multiplier * videoMultiplier : l * multiplier;
    SetText(rewardContent, Cash(amount));
    PayReward(amount);
}

// Starts one flight, or moves on to the next level when nothing is left. UpdateFloating calls it
// again after each landing, so the packs fly one after another.
void HomeView::BeginFloating() {
    if (rewardCash <= 0) {
        isFloating = false;
        SetState(State::NEXT_LEVEL);
        return;
    }
    isFloating = true;
    floatingTimer = 0;
    if (Engine::SceneObject* icon = floatingCashIcon.Get())
        icon->GetTransform().SetLocalEulerAngles({0, 0, Engine::Random::Range(0.0f, 360.0f)});
    // The last pack takes what remains: 23 in packs of 5 flies as 5, 5, 5, 5 and 3. The lower
    // bound of 1 makes sure each flight reduces the reward, so the chain ends even with a base
    // value of 0.
    floatingCurValue = std::min(rewardCash, std::max(1, floatingBaseValue));
    PlaceFloatingIcon(0);
}

void HomeView::PlaceFloatingIcon(float t) {
    Engine::SceneObject* icon = floatingCashIcon.Get();
    auto* r = icon ? icon->GetComponent<Engine::RectTransform>() : nullptr;
    if (!r) return;
    // Accelerates into the counter.
    float k = t * t;
    // Both anchors go to (0, 0), so the position counts from that corner of the parent and not
    // from wherever the template anchored the icon.
    r->SetAnchors({0, 0}, {0, 0});
    r->anchoredPosition = floatingStartPos + (floatingEndPos - floatingStartPos) * k;
}

void HomeView::UpdateFloating() {
    if (!isFloating) return;
    // Clamped to the flight time, so the icon ends on its target even after a long frame.
    floatingTimer = std::min(floatingTime, floatingTimer + Engine::Time::DeltaTime());
    // A flight time of zero or less lands at once and avoids dividing by zero.
    PlaceFloatingIcon(floatingTime > 0 ? floatingTimer / floatingTime : 1.0f);
    if (floatingTimer < floatingTime) return;
    isFloating = false;
    rewardCash -= floatingCurValue;
    SetText(rewardContent, Cash(rewardCash));
    cashAmount += floatingCurValue;
    // The counter is refreshed before BeginFloating, which may leave ADD_CASH; after that the
    // display would read the game system instead of the running amount.
    UpdateCashAmountDisplay();
    GameSystem::TriggerHaptic(UIFeedbackType::ImpactLight);
    BeginFloating();
}

// During the flights the game system already holds the full reward, so the running cashAmount is
// shown instead. With 100 in hand and 150 won, the game system says 250 while the counter starts
// at 100 and grows with each landing.
void HomeView::UpdateCashAmountDisplay() {
    GameSystem* gs = GameSystem::Instance();
    int shown = location == Location::RESULT && state == State::ADD_CASH ? cashAmount
                                                                         : (gs ? gs->GetCashAmount() : 0);
    SetText(cashAmountText, std::to_string(shown));
}

void HomeView::Update() {
    if (state == State::RESULT && ticker < SKIP_TIMER) {
        ticker += Engine::Time::DeltaTime();
        if (ticker >= SKIP_TIMER) SetActiveOf(SkipButton, true);
    }
    if (state == State::ADD_CASH) UpdateFloating();
}

// ---- Next level ----

Engine::Routine HomeView::NextLevel_Coroutine() {
    // Cleared first, as a value left from an earlier pass would let the wait below end before the
    // prompt is answered.
    canGoToNextLevel = false;
    GameSystem* gs = GameSystem::Instance();
    if (gs && gs->ShouldShowATT()) {
        Engine::Handle<HomeView> self = this;
        if (UIManager* ui = UIManager::Instance())
            ui->PushView("UI/Views/ATTView", UILayer::OVERLAY, [self](UIView* view) {
                // The prompt hands control back by setting CanGoToNextLevel; without one, go on.
                if (HomeView* h = self.Get(); h && !view) h->canGoToNextLevel = true;
            });
    } else {
        canGoToNextLevel = true;
    }
    // Looks at the flag once per frame; when no prompt is due it is already set and the loop is
    // skipped.
    while (!canGoToNextLevel)
        co_await Engine::NextFrame{};
    OnNextButtonPressed();
}

void HomeView::OnNextButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    GameSystem* gs = GameSystem::Instance();
    if (gs && gs->NextLevel()) {
        SetState(State::NEXT);
        return;
    }
    // The mode has no level left: say so and offer what can still be played instead of the same level.
    ShowWarning(MORE_LEVELS_SOON);
    SetState(State::MAIN);
}

void HomeView::OnPlayButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    int mode = ModeToPlay();
    if (mode >= 0) {
        ForceNextLevel(mode);
        return;
    }
    // Every level is done: start the current mode over from its first level.
    GameSystem* gs = GameSystem::Instance();
    // A current mode index of -1 is raised to 0, so the restart falls back to the first mode.
    int current = gs ? std::max(0, gs->GetCurrentModeIndex()) : 0;
    if (gs && gs->SelectLevel(current, 0)) SetState(State::NEXT);
}

void HomeView::OnMoreLevelsPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    SetState(State::MAIN);
}

void HomeView::OnBackButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_BACK);
    OnClose();
}

// The back key works in the shop and in the level list. In the other states it does nothing, so it
// cannot interrupt a reward that is being paid.
void HomeView::OnBackPressed() {
    if (state == State::SHOP)
        OnBackButtonPressed();
    else if (state == State::MODE_LEVELS)
        OnMoreLevelsPressed();
}

void HomeView::OnSettingButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    if (UIManager* ui = UIManager::Instance()) ui->PushView("UI/Views/Setting", UILayer::OVERLAY, nullptr);
}

void HomeView::ShowWarning(const std::string& textId) {
    // The one floating notice of the gameplay scene.
    if (Warning* w = Warning::Instance()) w->TriggerTextWithID(textId);
}

// ---- Shop ----

void HomeView::OnShopButtonPressed() {
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    OpenPanel();
}

void HomeView::OpenPanel() {
    if (activeTab != -1) return;
    // The tab is chosen before the state changes, because entering SHOP paints the tabs from
    // lastActiveTab, which SelectTab may have corrected.
    SelectTab(lastActiveTab);
    SetState(State::SHOP);
}

void HomeView::HideShop() {
    SetActiveOf(itemPanel.Get(), false);
}

void HomeView::OnTabPressed(int id) {
    SelectTab(id);
}

// Opens, switches or closes the shop's tab; -1 closes it. activeTab keeps the old tab until the
// last line, as the steps between use it to tell opening from switching and to take the highlight
// off.
void HomeView::SelectTab(int id) {
    // A tab that is not there (a shorter tab list than the remembered one) opens the first tab instead.
    if (id != -1 && (id < 0 || id >= int(tabs.size()))) id = tabs.empty() ? -1 : 0;
    // Tapping the open tab does nothing, but -1 passes even when no tab is open, so the cleanup
    // still runs.
    if (id == activeTab && id != -1) return;
    Engine::SceneObject* panelObject = itemPanel.Get();
    IShopPanel* panel = nullptr;
    // On the slot itself or inside it (the shop's own template placed in the slot).
    if (panelObject)
        for (Engine::Component* c : panelObject->GetComponentsInChildren<Engine::Component>(true))
            if ((panel = dynamic_cast<IShopPanel*>(c))) break;
    if (id == -1) {
        if (panel) panel->Cleanup();
        SetActiveOf(panelObject, false);
    } else {
        GameSystem* gs = GameSystem::Instance();
        const GeneralGame::ShopCategoryData* category =
            gs ? gs->FindShopCategoryData(tabs[size_t(id)].name) : nullptr;
        // On opening, the panel receives its category before it is switched on below.
        if (panel && category) panel->ShowCategory(*category);
        if (activeTab == -1) {
            SetActiveOf(panelObject, true);
            SetActiveOf(backgroundObject.Get(), false);
        } else {
            SoundSystem::PlaySFX(SoundIDs::SFX_POP_BUBBLE);
        }
    }
    if (activeTab >= 0) HighlightTab(activeTab, false);
    if (id != -1) {
        HighlightTab(id, true);
        lastActiveTab = id;
    }
    activeTab = id;
}

void HomeView::HighlightTab(int id, bool on) {
    if (id < 0 || id >= int(tabs.size())) return;
    Engine::Button* b = tabs[size_t(id)].button.Get();
    if (!b) return;
    if (auto* paint = b->GetComponent<PaletteColor>()) paint->SetColour(on ? "primary" : "neutral");
}

// Paints the whole row, where SelectTab touches just the tab that is left and the one that is
// entered.
void HomeView::InitTabHighlight() {
    for (int i = 0; i < int(tabs.size()); ++i)
        HighlightTab(i, i == lastActiveTab);
}

void HomeView::NotifyBuyItem(const GeneralGame::ShopItemData* /*item*/) {
    GameSystem* gs = GameSystem::Instance();
    // Brings the running amount back in line after spending, so a later count-up does not start
    // from the old balance.
    cashAmount = gs ? gs->GetCashAmount() : 0;
    UpdateCashAmountDisplay();
    SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
}

void HomeView::NotifySwitchItem(const GeneralGame::ShopItemData* item) {
    SoundSystem::PlaySFX(SoundIDs::SFX_POP_BUBBLE);
    if (HomeScene* scene = homeScene.Get()) {
        // Null is a valid request here and is passed on to the scene, whereas SelectItem ignores
        // it.
        if (!item) {
            scene->UpdateCharacterDisplay(nullptr);
            return;
        }
        Heel::ShopItemData runner = RunnerItem(*item);
        // The scene gets the address of a local, which is valid for the length of this call and
        // must not be kept.
        scene->UpdateCharacterDisplay(&runner);
    }
}

void HomeView::SelectItem(const GeneralGame::ShopItemData* item) {
    HomeScene* scene = homeScene.Get();
    if (!scene || !item) return;
    Heel::ShopItemData runner = RunnerItem(*item);
    scene->UpdateCharacterDisplay(&runner);
}

// The strings are the names under which fields and button handlers are registered. Renaming a C++
// member leaves them as they are, but changing a string breaks whatever refers to the old name.
// Running values such as state, ticker and activeTab are left out, as the code sets them itself.
void HomeView::Bind(Engine::ClassBuilder<HomeView>& b) {
    b.Base<UIView>();
    b.Field("gameParameters", &HomeView::gameParameters).Field("views", &HomeView::views);
    b.Field("backButton", &HomeView::backButton).Field("floatingCashIcon", &HomeView::floatingCashIcon);
    b.Field("floatingCashIconTarget", &HomeView::floatingCashIconTarget)
        .Field("floatingCashIconStart", &HomeView::floatingCashIconStart);
    b.Field("floatingTime", &HomeView::floatingTime)
        .Field("maxFloatingPackCount", &HomeView::maxFloatingPackCount);
    b.Field("floatingDefaultBaseValue", &HomeView::floatingDefaultBaseValue);
    b.Field("playModeText", &HomeView::playModeText).Field("modesParent", &HomeView::modesParent);
    b.Field("modeItemTemplate", &HomeView::modeItemTemplate).Field("levelView", &HomeView::levelView);
    b.Field("rewardContent", &HomeView::rewardContent).Field("rewardGet", &HomeView::rewardGet);
    b.Field("rewardMultiplier", &HomeView::rewardMultiplier)
        .Field("rewardNoThanks", &HomeView::rewardNoThanks);
    b.Field("MultiplierText", &HomeView::MultiplierText);
    b.Field("GetButton", &HomeView::GetButton).Field("RewardButton", &HomeView::RewardButton);
    b.Field("SkipButton", &HomeView::SkipButton);
    b.Field("ribbonColors", &HomeView::ribbonColors).Field("multiplierRibbon", &HomeView::multiplierRibbon);
    b.Field("doubleCashButton", &HomeView::doubleCashButton).Field("giftProgress", &HomeView::giftProgress);
    b.Field("cashAmountText", &HomeView::cashAmountText);
    b.Field("tabs", &HomeView::tabs).Field("itemPanel", &HomeView::itemPanel);
    b.Field("backgroundObject", &HomeView::backgroundObject);
    b.Method("OnBackButtonPressed", &HomeView::OnBackButtonPressed)
        .Method("OnSettingButtonPressed", &HomeView::OnSettingButtonPressed)
        .Method("OnNextButtonPressed", &HomeView::OnNextButtonPressed)
        .Method("OnMoreLevelsPressed", &HomeView::OnMoreLevelsPressed)
        .Method("OnPlayButtonPressed", &HomeView::OnPlayButtonPressed)
        .Method("OnShopButtonPressed", &HomeView::OnShopButtonPressed)
        .Method("OnGetButtonPressed", &HomeView::OnGetButtonPressed)
        .Method("OnRewardedVideoButtonPressed", &HomeView::OnRewardedVideoButtonPressed)
        .Method("SelectTab", &HomeView::SelectTab)
        .Method("OnTabPressed", &HomeView::OnTabPressed);
}
