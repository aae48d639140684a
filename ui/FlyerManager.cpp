/*
 * Sends a reward across the canvas as a staggered burst and pays it share by share. SpawnAt turns
 * viewport points into canvas positions and starts SpawnItem, which splits the amount and launches
 * pooled copies one frame apart. A flyer that arrives runs the default handler or the caller's
 * callback. ReturnPoolObject then takes the copy back, counts it, and runs the waiting done
 * actions once the count reaches the burst's size, so a custom callback has to call it for its
 * flyer too.
 */
#include "ui/FlyerManager.h"

#include "audio/SoundSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "game/GameData.h"
#include "game/GameSystem.h"

#include <cmath>

// ---- ObjectPool ----

ObjectPool::ObjectPool(std::shared_ptr<const Engine::TemplateResource> t, Engine::Transform* p, int size)
    : tmpl(std::move(t)), parent(p) {
    // A copy that cannot be made is left out, so the pool may start smaller than size or even
    // empty; Get tries Make again later.
    for (int i = 0; i < size; ++i)
        if (Engine::SceneObject* o = Make()) inactive.push_back(o);
}

Engine::SceneObject* ObjectPool::Make() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt || !tmpl) return nullptr;
    Engine::SceneObject* o = rt->Instantiate(*tmpl, parent);
    if (!o) return nullptr;
    // Switched off at once, so that nothing shows until SpawnItem has set up the flight.
    o->SetActive(false);
    ++created;
    return o;
}

Engine::SceneObject* ObjectPool::Get() {
    Engine::SceneObject* o = nullptr;
    // The copy given back last is taken first. Handles whose object is gone are dropped on the
    // way, and a new copy is made only when no live one is left.
    while (!o && !inactive.empty()) {
        o = inactive.back().Get();
        inactive.pop_back();
    }
    if (!o) o = Make();
    if (o) active.push_back(o);
    return o;
}

void ObjectPool::Deactive(Engine::SceneObject* copy) {
    if (!copy) return;
    std::erase_if(active, [copy](const Engine::Handle<Engine::SceneObject>& h) { return h.Get() == copy; });
    copy->SetActive(false);
    inactive.push_back(copy);
}

// ---- FlyerManager ----

void FlyerManager::OnCreate() {
    SingletonComponent<FlyerManager>::OnCreate();
    if (IsDuplicate()) return;
    if (!currencyInfo)
        if (GeneralGame::GameSystem* gs = GeneralGame::GameSystem::Instance()) currencyInfo = gs->playerData;
    Engine::Runtime* rt = Engine::Runtime::Current();
    std::shared_ptr<const Engine::TemplateResource> tmpl =
        rt && !flyerTemplate.empty() ? rt->GetResources().LoadTemplate(flyerTemplate) : nullptr;
    if (!tmpl) Engine::Log::Error("[FlyerManager] No flyer template '", flyerTemplate, "'");
    // The pool is built even without a template: Get then returns null and SpawnItem pays the
    // shares directly, so the reward still reaches the player.
    pool = std::make_unique<ObjectPool>(tmpl, &GetTransform(), POOL_SIZE);
}

Engine::Vector2 FlyerManager::GetCanvasSize() const {
    Engine::RectTransform* r = canvasRect.Get() ? canvasRect.Get() : GetComponent<Engine::RectTransform>();
    return r ? r->GetSize() : Engine::Vector2{};
}

Engine::Vector2 FlyerManager::ViewportToCanvas(Engine::Vector2 v) const {
    Engine::Vector2 size = GetCanvasSize();
    // Viewport 0.5 is the canvas centre, which is 0 here: on a canvas 1000 wide, 0.75 gives 750 -
    // 500 = 250.
    return {size.x * v.x - size.x * 0.5f, size.y * v.y - size.y * 0.5f};
}

Engine::Vector2 FlyerManager::CounterPosition(IconPack iconPack) const {
    int i = int(iconPack) < 0 ? 0 : int(iconPack);
    Engine::SceneObject* icon = i < int(counterIcons.size()) ? counterIcons[size_t(i)].Get() : nullptr;
    auto* r = icon ? icon->GetComponent<Engine::RectTransform>() : nullptr;
    Engine::RectTransform* canvas =
        canvasRect.Get() ? canvasRect.Get() : GetComponent<Engine::RectTransform>();
    // With no icon or no canvas the flyers head for the canvas centre.
    if (!r || !canvas) return {};
    // Both in canvas units: the icon's centre relative to the canvas rect's centre.
    Engine::UiRect a = r->GetCanvasRect(), c = canvas->GetCanvasRect();
    return {a.x + a.width * 0.5f - (c.x + c.width * 0.5f), a.y + a.height * 0.5f - (c.y + c.height * 0.5f)};
}

void FlyerManager::SpawnAt(Engine::Vector2 viewportPos, double totalCash, IconPack iconPack, int numOfFlyers,
                           std::function<void()> doneAction) {
    if (doneAction) doneFlyingEvent.push_back(std::move(doneAction));
    SoundSystem::PlaySFX(SoundIDs::SFX_RECEIVE_CASH);
    if (numOfFlyers == -1) numOfFlyers = totalFlyer;
    StartRoutine(SpawnItem(ViewportToCanvas(viewportPos), CounterPosition(iconPack), totalCash, iconPack,
                           numOfFlyers, nullptr));
}

void FlyerManager::SpawnAt(Engine::Vector2 viewportStart, Engine::Vector2 viewportDest, double totalCash,
                           IconPack iconPack, AutoFlyItem::Arrived callback,
                           std::function<void()> doneAction) {
    if (doneAction) doneFlyingEvent.push_back(std::move(doneAction));
    StartRoutine(SpawnItem(ViewportToCanvas(viewportStart), ViewportToCanvas(viewportDest), totalCash,
                           iconPack, totalFlyer, std::move(callback)));
}

Engine::Routine FlyerManager::SpawnItem(Engine::Vector2 from, Engine::Vector2 to, double cash,
                                        IconPack iconPack, int numOfFlyers, AutoFlyItem::Arrived callback) {
    // Whole amounts only: the shares are what the player is paid, and they add up to the reward.
    long long total = cash > 0 ? static_cast<long long>(cash) : 0;
    // A reward no larger than the flyer count sends one flyer per unit: 3 cash with 5 flyers makes
    // 3 flyers of 1 each.
    int n = numOfFlyers > 0 && total > numOfFlyers ? numOfFlyers : int(total);
    if (n <= 0 || !pool) co_return; // nothing to send, nothing to divide
    // Set before the first flyer leaves, so that an early arrival is compared with the whole burst
    // and not with the flyers launched so far.
    allFlyers = n;
    reachFlyer = 0;
    long long share = total / n;
    // Flyers may land after the manager is gone; the handle then reads null and the arrival does
    // nothing.
    Engine::Handle<FlyerManager> self = this;
    AutoFlyItem::Arrived arrive =
        callback ? callback : [self](double amount, AutoFlyItem& item, IconPack pack) {
            if (FlyerManager* m = self.Get()) m->OnReachDestination(amount, item, pack);
        };
    for (int i = 0; i < n; ++i) {
        co_await Engine::WaitForEndOfFrame{};
        // The last flyer takes what the division leaves: 1003 over 5 flyers gives four shares of
        // 200 and a last one of 203.
        long long mine = i == n - 1 ? total - share * (n - 1) : share;
        Engine::SceneObject* o = pool->Get();
        AutoFlyItem* flyer = o ? o->GetComponent<AutoFlyItem>() : nullptr;
        if (!flyer) {
            if (o) pool->Deactive(o);
            // A flyer that cannot be made still pays its share.
            if (FlyerManager* m = self.Get()) m->AddCash(double(mine));
            // Counted as arrived, so that the flyers still to come can bring the count up to
            // allFlyers.
            ++reachFlyer;
            continue;
        }
        flyer->Fly(from, to, double(mine), arrive);
        flyer->SetIconPack(iconPack);
        // Switched on last, with path, amount and icon already in place.
        o->SetActive(true);
    }
}

void FlyerManager::OnReachDestination(double amount, AutoFlyItem& item, IconPack /*iconPack*/) {
    // Paid before the flyer is returned: when the last return runs the done actions, the whole
    // reward is already in the player's cash.
    if (currencyInfo) currencyInfo->AddCash(int32_t(std::trunc(amount)));
    SoundSystem::PlaySFX(SoundIDs::SFX_RECEIVE_CASH);
    GeneralGame::GameSystem::TriggerHaptic(UIFeedbackType::ImpactLight);
    ReturnPoolObject(&item.GetSceneObject());
}

void FlyerManager::ReturnPoolObject(Engine::SceneObject* flyer) {
    if (pool) pool->Deactive(flyer);
    ++reachFlyer;
    if (reachFlyer < allFlyers) return;
    // The list is emptied before the actions run. An action may call SpawnAt, which appends to
    // doneFlyingEvent and would upset a loop over it; the swap also makes an action run once only.
    std::vector<std::function<void()>> done;
    done.swap(doneFlyingEvent);
    for (auto& f : done)
        f();
}

void FlyerManager::AddCash(double amount) {
    if (currencyInfo) currencyInfo->AddCash(int32_t(std::trunc(amount)));
    SoundSystem::PlaySFX(SoundIDs::SFX_RECEIVE_CASH);
    GeneralGame::GameSystem::TriggerHaptic(UIFeedbackType::ImpactLight);
}

void FlyerManager::Bind(Engine::ClassBuilder<FlyerManager>& b) {
    b.Field("currencyInfo", &FlyerManager::currencyInfo).Field("totalFlyer", &FlyerManager::totalFlyer);
    b.Field("canvasRect", &FlyerManager::canvasRect).Field("counterIcons", &FlyerManager::counterIcons);
    b.Field("flyerTemplate", &FlyerManager::flyerTemplate);
}
