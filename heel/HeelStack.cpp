/*
 * Manages the heel segments a character gathers and loses. A pickup passes its segments to the
 * character, a HeelObject hangs them below each other with index 0 at the top, and a cut removes
 * one segment with all below it. A segment's root handle tells whether it is on a stack, and so
 * whether Detach goes through the level and character or just deletes it. Each segment also
 * dresses itself in the models of the active shop heel.
 */
#include "heel/HeelStack.h"

#include "engine/core/Log.h"
#include "engine/physics/scene/Collider.h"
#include "heel/Character.h"
#include "heel/HeelGameData.h"

namespace Heel {

namespace {
// Copies a template under a holder, replacing what was there; null when the template is missing.
Engine::SceneObject* ReplaceModel(Engine::Handle<Engine::SceneObject>& current, const std::string& path,
                                  Engine::SceneObject* holder) {
    auto& res = Engine::Runtime::Current()->GetResources();
    auto tmpl = res.LoadTemplate(path);
    // Tested before the old model is destroyed, so a failed load keeps it in place and the caller
    // can try another path.
    if (!tmpl || !holder) return nullptr;
    if (Engine::SceneObject* old = current.Get()) Engine::Runtime::Current()->Destroy(old);
    Engine::SceneObject* copy = Engine::Runtime::Current()->Instantiate(*tmpl, &holder->GetTransform());
    if (copy) {
        // Drops the offset and turn stored in the template, so the model sits on the holder's
        // origin; its scale is kept.
        copy->GetTransform().SetLocalPosition(Engine::Vector3::Zero());
        copy->GetTransform().SetLocalRotation(Engine::Quaternion::Identity());
        copy->SetActive(true);
    }
    current = copy;
    return copy;
}
} // namespace

// ---- HeelObject ----

int HeelObject::GetHeelSegmentIndex(const HeelSegment* segment) const {
    // Returns -1 for a segment that is not on this stack, which Detach uses to tell loose segments
    // apart.
    for (size_t i = 0; i < segments.size(); ++i)
        if (segments[i].Get() == segment) return int(i);
    return -1;
}

float HeelObject::GetSegmentHeight() const {
    if (segments.empty()) return EMPTY_SEGMENT_HEIGHT;
    // The top segment's height stands for the whole stack.
    HeelSegment* top = segments.front().Get();
    return top ? top->height : EMPTY_SEGMENT_HEIGHT;
}

void HeelObject::AttachHeelSegment(HeelSegment* segment) {
    if (!segment) return;
    segments.push_back(segment);
    // Attach zeroes the local position, so the offset below has to be set after it.
    segment->Attach(this);
    // Added first, so a segment's origin lies at the bottom of its own span: two of height 0.5 end
    // up at -0.5 and -1.
    totalHeight += segment->height;
    segment->SetLocalPosition({0, -totalHeight, 0});
    segment->DisplayShoe(false);
}

// Cutting at index 1 of four segments leaves only the top one. Those that stay lie above the cut
// and need no new position. An index out of range does nothing.
void HeelObject::CutoffHeelSegments(int index) {
    if (index < 0 || index >= int(segments.size())) return;
    for (size_t i = size_t(index); i < segments.size(); ++i) {
        if (HeelSegment* s = segments[i].Get()) {
            totalHeight -= s->height;
            s->Delete();
            // Off the stack at once, so its collider cuts nothing more while it waits to be destroyed.
            s->GetSceneObject().SetActive(false);
        }
    }
    segments.erase(segments.begin() + index, segments.end());
    // Clears rounding left by the subtractions, and the height of segments whose handles were
    // already empty.
    if (segments.empty()) totalHeight = 0;
}

void HeelObject::SetParent(Engine::Transform* parent) {
    GetTransform().SetParent(parent, false);
    GetTransform().SetLocalPosition(Engine::Vector3::Zero());
    GetTransform().SetLocalRotation(Engine::Quaternion::Identity());
}

// ---- HeelSegment ----

void HeelSegment::BeginLevel() {
    LevelItem::BeginLevel();
    // A segment starts each level loose, belonging to no stack.
    root.Reset();
    StartRoutine(DressWhenShopReady());
}

Engine::Routine HeelSegment::DressWhenShopReady() {
    if (!HeelGameData::IsShopInit()) co_await Engine::WaitUntil([] { return HeelGameData::IsShopInit(); });
    UpdateHeel();
    UpdateShoe();
}

// Expects a non-null heel object; AttachHeelSegment passes itself.
void HeelSegment::Attach(HeelObject* heelObject) {
    root = heelObject;
    Engine::Transform& t = GetTransform();
    t.SetParent(&heelObject->GetTransform(), false);
    t.SetLocalPosition(Engine::Vector3::Zero());
    t.SetLocalRotation(Engine::Quaternion::Identity());
    // Takes the size from the heel object and drops any scale of the segment's own.
    t.SetLocalScale(Engine::Vector3::One());
}

void HeelSegment::DisplayShoe(bool show) {
    if (Engine::SceneObject* s = shoeDisplay.Get()) s->SetActive(show);
}

void HeelSegment::Detach(bool deleteSegments) {
    HeelObject* heel = root.Get();
    int index = heel ? heel->GetHeelSegmentIndex(this) : -1;
    Level* l = GetLevel();
    // On a stack the cut must start at this segment, because those below hang from the same total
    // height. A loose segment, or one without a level, deletes only itself.
    if (index >= 0 && l) {
        l->CutoffCharacterHeelSegments(index, deleteSegments);
        return;
    }
    Delete();
}

void HeelSegment::UpdateHeel() {
    const ShopItemData* item = HeelGameData::GetShopActiveItem(HeelGameData::HEEL);
    // GetShopActiveItem has already logged the lack of an item; the present model stays.
    if (!item) return;
    if (!ReplaceModel(currentHeel, item->assetPath, display.Get())) {
        const ShopItemData* start = HeelGameData::FindStartShopItem(HeelGameData::HEEL);
        Engine::Log::Error("HeelSegment: no heel model '", item->assetPath, "'; using the start heel");
        // Comparing pointers works for catalogue items because RunnerView keeps one copy per name,
        // so a start heel that just failed is not loaded again.
        if (start && start != item) ReplaceModel(currentHeel, start->assetPath, display.Get());
    }
}

void HeelSegment::UpdateShoe() {
    const ShopItemData* item = HeelGameData::GetShopActiveItem(HeelGameData::HEEL);
    if (!item) return;
    // The shoe has no shop item of its own; its path is derived from the heel's.
    std::string path = HeelGameData::ShoeTemplatePath(*item);
    if (!ReplaceModel(currentShoe, path, shoeDisplay.Get())) {
        const ShopItemData* start = HeelGameData::FindStartShopItem(HeelGameData::HEEL);
        Engine::Log::Error("HeelSegment: no shoe '", path, "'; using the start heel's shoe");
        if (start && start != item) ReplaceModel(currentShoe, HeelGameData::ShoeTemplatePath(*start), shoeDisplay.Get());
    }
}

void HeelSegment::Bind(Engine::ClassBuilder<HeelSegment>& b) {
    b.Base<LevelItem>();
    b.Field("display", &HeelSegment::display).Field("shoeDisplay", &HeelSegment::shoeDisplay);
    b.Field("height", &HeelSegment::height).Field("segmentTemplate", &HeelSegment::segmentTemplate);
}

// ---- HeelPickup ----

void HeelPickup::UpdateHeelSegments() {
    // Refreshes the heel models only; the shoes keep theirs.
    for (auto& s : segments)
        if (HeelSegment* seg = s.Get()) seg->UpdateHeel();
}

void HeelPickup::BeginLevel() {
    LevelItem::BeginLevel();
    isActive = true;
    // Shows the shoes again, which AttachHeelSegment hides once a segment joins a stack.
    for (auto& s : segments)
        if (HeelSegment* seg = s.Get()) seg->DisplayShoe(true);
}

void HeelPickup::OnTriggerEnter(Engine::Collider& other) {
    if (!isActive) return;
    // Any collider below the character in the hierarchy can trigger the pickup.
    Character* c = other.GetComponentInParent<Character>();
    if (!c) return;
    // Two entries are passed on even if the list is shorter or a handle is empty; the gaps arrive
    // as null.
    auto seg = [&](size_t i) { return i < segments.size() ? segments[i].Get() : nullptr; };
    c->AddHeelSegments({seg(0), seg(1)});
    // Keeps a second collider of the same character from adding the segments twice.
    isActive = false;
    Delete();
}

void HeelPickup::Bind(Engine::ClassBuilder<HeelPickup>& b) {
    b.Base<LevelItem>();
    b.Field("segments", &HeelPickup::segments);
}

} // namespace Heel
