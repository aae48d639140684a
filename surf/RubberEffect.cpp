/*
 * Makes a mesh wobble behind its node's motion with one damped world-space spring per vertex, and
 * steps a sprite flip-book. OnStart settles the parameters, swaps in a dynamic copy of the mesh
 * and creates the springs. FixedUpdate then aims the springs at where the original's vertices now
 * stand in the world and writes the blended result into the copy. The original is only read, so
 * deformation does not build up from step to step. Springs fall asleep one by one, and once all
 * sleep on an unmoved node the rewriting stops until the node moves or WakeUp is called.
 */
#include "surf/RubberEffect.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneRendering.h"

#include <algorithm>

namespace Surf {

using Engine::Vector3;

void RubberEffect::RegisterNames() {
    Engine::RegisterEnumNames<RubberType>({{"Custom", RubberType::Custom},
                                           {"RubberDuck", RubberType::RubberDuck},
                                           {"HardRubber", RubberType::HardRubber},
                                           {"Jelly", RubberType::Jelly},
                                           {"SoftLatex", RubberType::SoftLatex}});
}

// With mass 1, stiffness 0.2 and damping 0.7, a vertex 1 unit from its target gets force 0.2,
// velocity 0.14 and moves 0.14; the next step gives force 0.172, velocity 0.2184 and position
// 0.3584.
void RubberEffect::VertexRubber::update(Vector3 targetPosition) {
    if (v_sleeping) return;
    target = targetPosition;
    force = (target - pos) * stiffness;
    acc = force / mass;
    vel = (vel + acc) * damping;
    pos = pos + vel;
    if ((vel + force + acc).Magnitude() < STOP_LIMIT) {
        v_sleeping = true;
        // Snapping to the target matches what FixedUpdate shows for a sleeping vertex, which is
        // its original position.
        pos = target;
    }
}

// A named preset overwrites the four tuning fields, while Custom keeps the values they already
// hold. The limits below apply in both cases.
void RubberEffect::checkPreset() {
    switch (m_Presets) {
    case RubberType::RubberDuck:
        m_EffectIntensity = 1, m_Damping = 0.85f, m_Mass = 2, m_Stiffness = 0.5f;
        break;
    case RubberType::HardRubber:
        m_EffectIntensity = 0.5f, m_Damping = 0.9f, m_Mass = 8, m_Stiffness = 0.5f;
        break;
    case RubberType::Jelly:
        m_EffectIntensity = 1, m_Damping = 0.95f, m_Mass = 1, m_Stiffness = 0.95f;
        break;
    case RubberType::SoftLatex:
        m_EffectIntensity = 1, m_Damping = 0.25f, m_Mass = 0.9f, m_Stiffness = 0.3f;
        break;
    case RubberType::Custom:
        break;
    }
    // A massless spring would divide by zero.
    m_Mass = std::max(m_Mass, 0.0001f);
    m_Stiffness = std::max(m_Stiffness, 0.0f);
    m_EffectIntensity = Engine::Mathf::Clamp(m_EffectIntensity, 0.0f, 1.0f);
}

void RubberEffect::WakeUp() {
    for (VertexRubber& v : vr)
        v.v_sleeping = false;
    sleeping = false;
}

void RubberEffect::OnStart() {
    checkPreset();
    Engine::MeshRenderer* r = GetComponent<Engine::MeshRenderer>();
    // Leaves WorkingMesh null, which is what makes FixedUpdate do nothing on a node without a
    // mesh.
    if (!r || !r->GetMesh()) return;
    meshRenderer = r;
    OriginalMesh = r->GetMesh();
    WorkingMesh = OriginalMesh->CloneDynamic();
    r->SetMesh(WorkingMesh);
    Engine::Transform& t = GetTransform();
    auto vertices = OriginalMesh->Vertices();
    vr.clear();
    vr.reserve(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        vr.emplace_back(int(i), t.TransformPoint(vertices[i]), m_Mass, m_Stiffness, m_Damping);
    last_world_position = t.GetPosition();
    last_world_rotation = t.GetRotation();
    WakeUp();
}

void RubberEffect::FixedUpdate() {
    if (!WorkingMesh || !OriginalMesh) return;
    Engine::Transform& t = GetTransform();
    Vector3 p = t.GetPosition();
    Engine::Quaternion q = t.GetRotation();
    // Rotation is compared with a small tolerance, since the dot product of two equal unit
    // quaternions can round to just under 1.
    bool moved = (p - last_world_position).SqrMagnitude() > 0 ||
                 Engine::Quaternion::Dot(q, last_world_rotation) < 1.0f - 1e-7f;
    if (moved) WakeUp();
    if (!sleeping) {
        auto source = OriginalMesh->Vertices();
        // Starting from the original shape lets the loop skip sleeping vertices and still leave
        // them in their rest position.
        V3_WorkingMesh.assign(source.begin(), source.end());
        Engine::Bounds bounds = meshRenderer.Get() ? meshRenderer->GetBounds() : Engine::Bounds{};
        float top = bounds.center.y + bounds.extents.y;
        float height = std::max(bounds.extents.y * 2, 1e-5f);
        Engine::Matrix4x4 toLocal = t.GetWorldToLocal();
        int asleep = 0;
        for (VertexRubber& v : vr) {
            if (v.sleeping()) {
                ++asleep;
                continue;
            }
            Vector3 src = source[size_t(v.indexId)];
            Vector3 target = t.TransformPoint(src);
            v.mass = m_Mass;
            v.stiffness = m_Stiffness;
            v.damping = m_Damping;
            // For a mesh from y = 0 to y = 2, a vertex at 0.5 gets 1 - 1.5 / 2 = 0.25 of the
            // effect intensity.
            v.intensity = m_EffectIntensity * (1 - (top - target.y) / height);
            v.update(target);
            Vector3 local = toLocal.MultiplyPoint3x4(v.pos);
            V3_WorkingMesh[size_t(v.indexId)] =
                src + (local - src) * Engine::Mathf::Clamp(v.intensity, 0.0f, 1.0f);
        }
        WorkingMesh->SetVertices(V3_WorkingMesh);
        ++rewrites;
        // Sleepers are counted before they are updated, so the step in which the last spring
        // settles still writes the mesh, and the whole effect goes to sleep one step later.
        if (!moved && asleep == int(vr.size())) sleeping = true;
    }
    last_world_position = p;
    last_world_rotation = q;
}

void RubberEffect::Bind(Engine::ClassBuilder<RubberEffect>& b) {
    b.Field("m_Presets", &RubberEffect::m_Presets)
        .Field("m_EffectIntensity", &RubberEffect::m_EffectIntensity);
    b.Field("m_Damping", &RubberEffect::m_Damping).Field("m_Mass", &RubberEffect::m_Mass);
    b.Field("m_Stiffness", &RubberEffect::m_Stiffness);
    b.Method("WakeUp", &RubberEffect::WakeUp);
}

void UIBoostController::Update() {
    if (sprs.empty()) return;
    float now = Engine::Time::GetTime();
    if (now < nextTimer) return;
    // Counting from now rather than from the old deadline means a slow frame delays the flip-book
    // instead of making it skip sprites.
    nextTimer = now + 0.05f;
    currentId = std::clamp(currentId, 0, int(sprs.size()) - 1);
    if (Engine::UiImage* img = mainImg.Get()) img->SetSprite(sprs[size_t(currentId)]);
    currentId = (currentId + 1) % int(sprs.size());
}

} // namespace Surf
