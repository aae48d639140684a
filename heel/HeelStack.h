// The heel stacks: a column of equal segments under each foot (HeelObject), the segments themselves
// (HeelSegment, dressed with the active heel item), and the pickups on the course that add one to each.
#pragma once

#include "heel/HeelLevel.h"

#include <array>
#include <memory>
#include <vector>

namespace Heel {

class HeelSegment;

class HeelObject : public LevelItem {
public:
    std::vector<Engine::Handle<HeelSegment>> segments;  // top segment first
    float totalHeight = 0;

    float GetTotalHeight() const { return totalHeight; }
    int GetTotalSegment() const { return int(segments.size()); }
    int GetHeelSegmentIndex(const HeelSegment* segment) const;
    // Height of the top segment, or EMPTY_SEGMENT_HEIGHT for an empty column.
    float GetSegmentHeight() const;
    // Hangs the segment below the others and hides its shoe.
    void AttachHeelSegment(HeelSegment* segment);
    // Removes the segment at `index` and every one below it; an index outside the column changes nothing.
    void CutoffHeelSegments(int index);
    // Hangs the whole stack on another parent (the ragdoll's foot).
    void SetParent(Engine::Transform* parent);

    static constexpr float EMPTY_SEGMENT_HEIGHT = 0.5f;
    static void Bind(Engine::ClassBuilder<HeelObject>& b) { b.Base<LevelItem>(); }
};

class HeelSegment : public LevelItem {
public:
    Engine::Handle<Engine::SceneObject> display;
    Engine::Handle<Engine::SceneObject> shoeDisplay;
    float height = 0.25f;
    // The template this segment is made from; the character copies it when a pickup is taken.
    std::shared_ptr<const Engine::TemplateResource> segmentTemplate;
    Engine::Handle<HeelObject> root;
    Engine::Handle<Engine::SceneObject> currentHeel, currentShoe;

    void Attach(HeelObject* heelObject);
    void SetLocalPosition(Engine::Vector3 pos) { GetTransform().SetLocalPosition(pos); }
    HeelObject* GetRoot() const { return root.Get(); }
    void DisplayShoe(bool show);
    // On a stack: the character cuts both heels at this index. Loose: the segment just goes.
    void Detach(bool deleteSegments);
    // Replaces the heel model with the active heel item's (or the start item's when it has none).
    void UpdateHeel();
    void UpdateShoe();

    void BeginLevel() override;
    static void Bind(Engine::ClassBuilder<HeelSegment>& b);

private:
    Engine::Routine DressWhenShopReady();
};

class HeelPickup : public LevelItem {
public:
    bool isActive = false;
    std::vector<Engine::Handle<HeelSegment>> segments;  // left, right

    void UpdateHeelSegments();
    void BeginLevel() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Bind(Engine::ClassBuilder<HeelPickup>& b);
};

} // namespace Heel
