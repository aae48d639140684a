/*
 * Lines up background rings from one randomly chosen set and moves each ring the runner passes to
 * the far end of the line. The queue is kept nearest first, so an update looks only at its front.
 * Between level begin and end a listener passes colour changes on to the chosen set's pack. A
 * separate item scrolls a ground texture at the level's speed.
 */
#include "heel/CircleHandlers.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneRendering.h"
#include "heel/Character.h"
#include "heel/ColorDefination.h"

namespace Heel {

void EnvironmentInfo::Bind(Engine::ClassBuilder<EnvironmentInfo>& b) {
    b.Field("templates", &EnvironmentInfo::templates).Field("Distance", &EnvironmentInfo::Distance);
    b.Field("totalCircles", &EnvironmentInfo::totalCircles).Field("colorPackage", &EnvironmentInfo::colorPackage);
}

void CircleHandlers::OnCreate() {
    if (ListObjects.empty()) {
        Engine::Log::Warning("CircleHandlers '", GetName(), "': no ring sets");
        return;
    }
    const EnvironmentInfo& info = ListObjects[size_t(Engine::Random::Range(0, int(ListObjects.size())))];
    totalCircles = info.totalCircles;
    Distance = info.Distance;
    colorPackage = info.colorPackage;
    std::vector<const Engine::TemplateResource*> templates;
    for (const auto& t : info.templates)
        if (t) templates.push_back(t.get());
    if (templates.empty()) {
        Engine::Log::Error("CircleHandlers '", GetName(), "': the chosen ring set has no templates");
        return;
    }
    for (int i = 1; i <= totalCircles; ++i) {
        // Templates repeat in order: with three of them, rings 1 to 4 use entries 0, 1, 2 and 0.
        const Engine::TemplateResource& tmpl = *templates[size_t(i - 1) % templates.size()];
        Engine::Vector3 at = Engine::Vector3::Forward() * (float(i) * Distance);
        Engine::SceneObject* ring =
            Engine::Runtime::Current()->Instantiate(tmpl, at, Engine::Quaternion::Identity(), &GetTransform());
        if (ring) circlesQueue.push_back(ring);
    }
}

void CircleHandlers::BeginLevel() {
    LevelItem::BeginLevel();
    if (Level* l = GetLevel())
        colorListener = l->ColorChangedEvent.Add([this](int index) {
            if (colorPackage) colorPackage->TriggerColorChange(index);
        });
}

void CircleHandlers::EndLevel() {
    LevelItem::EndLevel();
    // The listener captures this item, so it must not outlive the level run; an id of 0 means
    // nothing is registered.
    if (Level* l = GetLevel(); l && colorListener) l->ColorChangedEvent.Remove(colorListener);
    colorListener = 0;
}

void CircleHandlers::UpdateLevel(float) {
    if (circlesQueue.empty()) return;
    Level* l = GetLevel();
    Character* c = l ? l->character.Get() : nullptr;
    Engine::SceneObject* front = circlesQueue.front().Get();
    if (!c || !front) {
        // A ring that no longer exists is dropped, otherwise it would block the queue for good.
        if (!front) circlesQueue.pop_front();
        return;
    }
    Engine::Transform& t = front->GetTransform();
    if (t.GetPosition().z > c->GetTransform().GetPosition().z) return;
    circlesQueue.pop_front();
    // The jump is the length of the whole line, which keeps the spacing: with 10 rings 30 apart,
    // the ring at 30 lands on 330, one step beyond the last at 300. At most one ring moves per
    // update.
    t.SetPosition(t.GetPosition() + Engine::Vector3::Forward() * (float(totalCircles) * Distance));
    circlesQueue.push_back(front);
}

void CircleHandlers::Bind(Engine::ClassBuilder<CircleHandlers>& b) {
    b.Base<LevelItem>().Field("ListObjects", &CircleHandlers::ListObjects);
}

void GroundScroller::Forward(float delta) {
    Level* l = GetLevel();
    float speed = l ? l->GAME_SPEED : 0;
    ticker = Engine::Mathf::Repeat(ticker + speed * delta * adjustment, 1.0f);
    // Keeps the offset below 1 even if the wrap returns exactly 1; a step from 0.98 to 1.03 wraps
    // to 0.03.
    if (ticker >= 1.0f) ticker = 0;
    if (Engine::MeshRenderer* r = meshRenderer.Get()) r->GetMaterial().textureOffset = {0, -ticker};
}

void GroundScroller::Bind(Engine::ClassBuilder<GroundScroller>& b) {
    b.Base<LevelItem>().Field("meshRenderer", &GroundScroller::meshRenderer).Method("Forward", &GroundScroller::Forward);
}

} // namespace Heel
