// The level's background: rings copied from templates, placed ahead along +z and recycled to the back of
// the line as the runner passes them; their colour pack follows the level's colour changes.
#pragma once

#include "heel/HeelLevel.h"

#include "engine/scene/SceneRendering.h"

#include <deque>
#include <memory>
#include <vector>

namespace Heel {

class ColorDefination;

struct EnvironmentInfo {
    std::vector<std::shared_ptr<const Engine::TemplateResource>> templates;
    float Distance = 30;
    int totalCircles = 10;
    std::shared_ptr<ColorDefination> colorPackage;
    static void Bind(Engine::ClassBuilder<EnvironmentInfo>& b);
};

class CircleHandlers : public LevelItem {
public:
    std::vector<EnvironmentInfo> ListObjects;
    float Distance = 30;
    int totalCircles = 10;
    std::deque<Engine::Handle<Engine::SceneObject>> circlesQueue;
    std::shared_ptr<ColorDefination> colorPackage;

    void OnCreate() override;
    void BeginLevel() override;
    void EndLevel() override;
    void UpdateLevel(float dt) override;
    static void Bind(Engine::ClassBuilder<CircleHandlers>& b);

private:
    int colorListener = 0;
};

// Scrolls the ground texture; driven by scene bindings, not by the level.
class GroundScroller : public LevelItem {
public:
    static constexpr float adjustment = 0.05f;
    Engine::Handle<Engine::MeshRenderer> meshRenderer;
    float ticker = 0;

    void Forward(float delta);
    static void Bind(Engine::ClassBuilder<GroundScroller>& b);
};

} // namespace Heel
