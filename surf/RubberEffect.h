// Soft-body effects of the surf mode: the jiggle of a mesh's vertices (one damped spring per vertex,
// stepped with the physics; the top of the mesh moves fully, its foot not at all) and the boost badge's
// flip-book on the HUD.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <vector>

namespace Engine {
class Mesh;
class MeshRenderer;
} // namespace Engine

namespace Surf {

class RubberEffect : public Engine::Component {
public:
    enum class RubberType : int32_t { Custom = 0, RubberDuck = 1, HardRubber = 2, Jelly = 3, SoftLatex = 4 };

    struct VertexRubber {
        static constexpr float STOP_LIMIT = 0.001f;
        int indexId = 0;
        float mass = 1, stiffness = 0.2f, damping = 0.7f, intensity = 1;
        Engine::Vector3 pos, target, force, acc, vel;
        bool v_sleeping = false;

        VertexRubber(int index, Engine::Vector3 p, float m, float s, float d)
            : indexId(index), mass(m), stiffness(s), damping(d), pos(p), target(p) {}
        bool sleeping() const { return v_sleeping; }
        // One physics step of the spring towards `target` (rates are per step, not per second).
        void update(Engine::Vector3 targetPosition);
    };

    RubberType m_Presets = RubberType::Custom;
    float m_EffectIntensity = 1;
    float m_Damping = 0.7f;
    float m_Mass = 1;
    float m_Stiffness = 0.2f;

    std::shared_ptr<Engine::Mesh> WorkingMesh, OriginalMesh;
    std::vector<VertexRubber> vr;
    std::vector<Engine::Vector3> V3_WorkingMesh;
    bool sleeping = true;
    Engine::Vector3 last_world_position;
    Engine::Quaternion last_world_rotation;
    int rewrites = 0; // vertex buffers written so far

    void checkPreset();
    void WakeUp();
    void OnStart() override;
    void FixedUpdate() override;

    static void Bind(Engine::ClassBuilder<RubberEffect>& b);
    static void RegisterNames();

private:
    Engine::Handle<Engine::MeshRenderer> meshRenderer;
};

// Flips the boost badge's image through its sprites, 20 a second.
class UIBoostController : public Engine::Component {
public:
    Engine::Handle<Engine::UiImage> mainImg;
    std::vector<Engine::UiSprite> sprs;
    int currentId = 0;
    float nextTimer = 0;

    void Update() override;
    static void Bind(Engine::ClassBuilder<UIBoostController>& b) {
        b.Field("mainImg", &UIBoostController::mainImg).Field("sprs", &UIBoostController::sprs);
    }
};

} // namespace Surf
