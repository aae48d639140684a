/*
 * Turns scene components into one rendered frame. Mesh renderers, cameras and particle emitters
 * register with the RenderSystem when enabled and leave it when disabled, while lights and fog
 * write their values into its shared environment. Render picks a camera, updates the static
 * batches, fills the draw list with single meshes, batches and particles in that order, and hands
 * it to the attached renderer. Meshes and materials are made on first use, and meshes built from
 * the same shape values are shared through a cache keyed by those values.
 */
#include "engine/scene/SceneRendering.h"

#include "engine/core/Log.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine {

// ---- Materials ----

void MaterialAsset::Bind(ClassBuilder<MaterialAsset>& b) {
    b.Field("shader", &MaterialAsset::shader).Field("colors", &MaterialAsset::colors);
    b.Field("floats", &MaterialAsset::floats).Field("texture", &MaterialAsset::texture);
    b.Field("textureOffset", &MaterialAsset::textureOffset)
        .Field("textureScale", &MaterialAsset::textureScale);
    b.Field("blend", &MaterialAsset::blend).Field("cull", &MaterialAsset::cull);
    b.Field("receiveFog", &MaterialAsset::receiveFog).Field("renderQueue", &MaterialAsset::renderQueue);
}

// Builds a new Material on each call. Anyone still holding the pointer from an earlier call keeps
// the old one.
void MaterialAsset::OnLoaded() {
    material = Material::Make(shader, GetPath());
    for (auto& [name, c] : colors)
        material->SetColor(name, c);
    for (auto& [name, f] : floats)
        material->SetFloat(name, f);
    material->textureOffset = textureOffset;
    material->textureScale = textureScale;
    material->blend = blend;
    material->cull = cull;
    material->receiveFog = receiveFog;
    material->renderQueue = renderQueue;
    if (!texture.empty()) {
        Runtime* rt = Runtime::Current();
        // The texture is optional: with no runtime or no matching file the material simply has no
        // main texture. A file that is found but can't be read gives the magenta fallback instead.
        if (auto file = rt ? rt->GetResources().ResolveFile(texture, ".png") : std::nullopt)
            material->SetMainTexture(Texture::Load(*file));
    }
}

const std::shared_ptr<Material>& MaterialAsset::GetMaterial() {
    if (!material) OnLoaded();
    return material;
}

// ---- Mesh renderers ----

void MeshRenderer::Bind(ClassBuilder<MeshRenderer>& b) {
    b.Field("shape", &MeshRenderer::shape)
        .Field("size", &MeshRenderer::size)
        .Field("radius", &MeshRenderer::radius);
    b.Field("height", &MeshRenderer::height).Field("segments", &MeshRenderer::segments);
    b.Field("cornerRadius", &MeshRenderer::cornerRadius).Field("meshFile", &MeshRenderer::meshFile);
    b.Field("material", &MeshRenderer::material).Field("hasColor", &MeshRenderer::hasColor);
    b.Field("color", &MeshRenderer::color);
}

// The slot is filled on the first call only, from the material asset or, without one, from a new
// lit default. Later changes to the material or colour fields don't reach a slot that is already
// filled.
const std::shared_ptr<Material>& MeshRenderer::GetSharedMaterial() {
    if (!slotReady) {
        slotReady = true;
        if (material)
            slot.SetShared(material->GetMaterial());
        else
            slot.SetShared(Material::Make(ShaderKind::LIT, "Default"));
        // The colour goes through Instance() and not onto the shared material, which other
        // renderers of the same asset also use.
        if (hasColor) slot.Instance().SetMainColor(color);
    }
    return slot.Get();
}

Material& MeshRenderer::GetMaterial() {
    // Called for its effect: the slot must be filled before an instance is asked of it.
    GetSharedMaterial();
    return slot.Instance();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    // Marks the slot as filled, or the next GetSharedMaterial would replace this material with the
    // one from the fields.
    slotReady = true;
    slot.SetShared(std::move(m));
}

const std::shared_ptr<Mesh>& MeshRenderer::GetMesh() {
    if (!mesh) {
        if (RenderSystem* rs = RenderSystem::Get())
            mesh = rs->GetPrimitive(*this);
        else {
            // With no render system a temporary one builds the mesh. Its cache dies with it, but
            // the shared pointer keeps the mesh alive; it is just not shared with other renderers.
            RenderSystem local;
            mesh = local.GetPrimitive(*this);
        }
        // Stays false when no mesh came out, as for shape NONE, and the next call tries again.
        meshFromShape = mesh != nullptr;
    }
    return mesh;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
    mesh = std::move(m);
    // A mesh set from outside has no coarser versions, so Render must not swap in ones built from
    // the shape fields. Setting null makes the next GetMesh build from the shape again.
    meshFromShape = false;
    coarser = {};
}

Bounds MeshRenderer::GetBounds() {
    const auto& m = GetMesh();
    // Without a mesh the bounds are a point at the object's position.
    if (!m) return Bounds(GetTransform().GetPosition(), Vector3::Zero());
    return m->LocalBounds().Transformed(GetTransform().GetLocalToWorld());
}

void MeshRenderer::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Get()) rs->Register(this);
}

void MeshRenderer::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Get()) rs->Unregister(this);
}

// ---- Light and fog ----

void SceneLight::Bind(ClassBuilder<SceneLight>& b) {
    b.Field("color", &SceneLight::color).Field("intensity", &SceneLight::intensity);
    b.Field("ambientSky", &SceneLight::ambientSky).Field("ambientGround", &SceneLight::ambientGround);
}

// The values are copied once, on enabling: moving the light or changing its fields later has no
// effect until it is enabled again. There is one environment, so the light enabled last wins.
void SceneLight::OnEnable() {
    RenderEnvironment* env = RenderSettings::GetEnvironment();
    if (!env) return;
    env->light.direction = GetTransform().Forward();
    env->light.color = color;
    env->light.intensity = intensity;
    env->ambientSky = ambientSky;
    env->ambientGround = ambientGround;
}

void SceneFog::Bind(ClassBuilder<SceneFog>& b) {
    b.Field("enabled", &SceneFog::enabled).Field("color", &SceneFog::color);
    b.Field("start", &SceneFog::start).Field("end", &SceneFog::end);
}

// Copied once, like the light. A component whose own flag is false still writes, and so turns the
// fog off.
void SceneFog::OnEnable() {
    RenderEnvironment* env = RenderSettings::GetEnvironment();
    if (!env) return;
    env->fog.enabled = enabled;
    env->fog.color = color;
    env->fog.start = start;
    env->fog.end = end;
}

// ---- The render system ----

RenderSystem::RenderSystem() : drawList(std::make_unique<DrawList>()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Get() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::AttachRenderer(std::unique_ptr<Renderer> r, std::function<FrameTarget()> t) {
    renderer = std::move(r);
    target = std::move(t);
}

// Drops the renderer and this system's draw data. Renderers, cameras and emitters stay registered,
// and Render does nothing until a renderer is attached again. Mesh renderers keep the meshes they
// already hold, since the cache is only one of the owners.
void RenderSystem::ReleaseGpu() {
    renderer.reset();
    target = nullptr;
    drawList->Clear();
    batches.Clear();
    primitives.clear();
}

void RenderSystem::Register(MeshRenderer* r) {
    // Registering twice must not draw the object twice. List order is also the order in which
    // Render adds the single draws.
    if (std::find(renderers.begin(), renderers.end(), r) == renderers.end()) renderers.push_back(r);
}

void RenderSystem::Unregister(MeshRenderer* r) {
    // Render tracks only renderers still in the list, so the batches have to be told here that
    // this one is leaving.
    batches.Forget(*r);
    std::erase(renderers, r);
}

void RenderSystem::Register(SceneCamera* c) {
    if (std::find(cameras.begin(), cameras.end(), c) == cameras.end()) cameras.push_back(c);
}

void RenderSystem::Unregister(SceneCamera* c) {
    std::erase(cameras, c);
}

void RenderSystem::Register(ParticleEmitter* e) {
    if (std::find(emitters.begin(), emitters.end(), e) == emitters.end()) emitters.push_back(e);
}

void RenderSystem::Unregister(ParticleEmitter* e) {
    std::erase(emitters, e);
}

void ParticleEmitter::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Get()) rs->Register(this);
}

void ParticleEmitter::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Get()) rs->Unregister(this);
}

void SceneCamera::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Get()) rs->Register(this);
}

void SceneCamera::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Get()) rs->Unregister(this);
}

// Returns the cached mesh for these shape values, building it on the first request. Level 0 is
// full detail and higher levels are coarser.
std::shared_ptr<Mesh> RenderSystem::GetPrimitive(const MeshRenderer& r, int detailLevel) {
    char key[256];
    // All values go into the key, even those the shape ignores, so two spheres that differ only in
    // size get separate meshes. File meshes are keyed by file name alone.
    std::snprintf(key, sizeof key, "%d %g %g %g %g %g %d %g", int(r.shape), r.size.x, r.size.y, r.size.z,
                  r.radius, r.height, r.segments, r.cornerRadius);
    std::string k = r.shape == MeshShape::FILE ? "file " + r.meshFile : key;
    if (detailLevel > 0) k += " detail " + std::to_string(detailLevel);
    if (auto it = primitives.find(k); it != primitives.end()) return it->second;
    // Each level halves the segments: 24 becomes 12, then 6, and never less than 3, the fewest
    // that enclose an area. Rounded corners go from 3 segments to 2 to 1.
    int seg = std::max(3, r.segments >> detailLevel);
    int roundSegments = std::max(1, 3 - detailLevel);
    MeshData data;
    switch (r.shape) {
    case MeshShape::NONE:
        // Returns before the cache is written, so NONE leaves no entry.
        return nullptr;
    case MeshShape::BOX:
        data = Primitives::Box(r.size);
        break;
    case MeshShape::SPHERE:
        data = Primitives::Sphere(r.radius, seg, std::max(2, seg * 2 / 3));
        break;
    case MeshShape::CAPSULE:
        data = Primitives::Capsule(r.radius, r.height, seg, std::max(2, seg / 3));
        break;
    case MeshShape::CYLINDER:
        data = Primitives::Cylinder(r.radius, r.height, seg);
        break;
    case MeshShape::CONE:
        data = Primitives::Cone(r.radius, r.height, seg);
        break;
    case MeshShape::PLANE:
        data = Primitives::Plane(r.size.x, r.size.z);
        break;
    case MeshShape::QUAD:
        data = Primitives::Quad(r.size.x, r.size.y);
        break;
    case MeshShape::ROUNDED_BOX:
        data = Primitives::RoundedBox(r.size, r.cornerRadius, roundSegments);
        break;
    case MeshShape::FILE: {
        Runtime* rt = Runtime::Current();
        auto file = rt ? rt->GetResources().ResolveFile(r.meshFile, ".json") : std::nullopt;
        // A file that can't be resolved leaves the data empty. That mesh is cached as well, so the
        // lookup is not repeated for every renderer or frame.
        if (file) data = LoadMeshFile(*file);
        break;
    }
    }
    auto mesh = Mesh::Make(std::move(data), k);
    primitives[k] = mesh;
    return mesh;
}

// These are the shapes whose mesh depends on the segment counts. The others would come out
// identical at every level.
bool RenderSystem::HasDetailLevels(const MeshRenderer& r) {
    return r.shape == MeshShape::SPHERE || r.shape == MeshShape::CAPSULE || r.shape == MeshShape::CYLINDER ||
           r.shape == MeshShape::CONE || r.shape == MeshShape::ROUNDED_BOX;
}

int RenderSystem::ChooseDetailLevel(const MeshRenderer& r, float scale, float pixelsPerUnit) {
    constexpr float MAX_ERROR_PIXELS = 0.5f;
    constexpr float PI = 3.14159265f;
    // How far the outline of a round part lies inside the true curve, in pixels, at a detail level: the
    // sagitta of one segment, R (1 - cos(step / 2)).
    auto error = [&](int level) {
        switch (r.shape) {
        case MeshShape::SPHERE:
        case MeshShape::CAPSULE:
        case MeshShape::CYLINDER:
        case MeshShape::CONE: {
            // Must match the segment count GetPrimitive uses for the level, or the error is judged
            // for a different mesh. One segment spans 2 PI / n, so half a step is PI / n.
            float n = float(std::max(3, r.segments >> level));
            return r.radius * scale * pixelsPerUnit * (1.0f - std::cos(PI / n));
        }
        case MeshShape::ROUNDED_BOX: {
            // A corner can't be rounder than half the shortest side. It is a quarter turn split
            // into k segments, so half a step is PI / (4 k): 15 degrees at level 0 and 45 degrees
            // with a single segment.
            float corner = std::min(r.cornerRadius, 0.5f * std::min({r.size.x, r.size.y, r.size.z}));
            float k = float(std::max(1, 3 - level));
            return corner * scale * pixelsPerUnit * (1.0f - std::cos(PI / (4.0f * k)));
        }
        default:
            return 0.0f;
        }
    };
    if (!HasDetailLevels(r)) return 0;
    // Level 0 is not tested: it is the answer when every coarser level is too rough, even if its
    // own error is above the limit.
    for (int level = MeshRenderer::DETAIL_LEVELS - 1; level > 0; --level)
        if (error(level) <= MAX_ERROR_PIXELS) return level;
    return 0;
}

SceneCamera* RenderSystem::FindMainCamera() const {
    SceneCamera* best = nullptr;
    // The comparison is strict, so of cameras with equal depth the one registered first wins.
    for (SceneCamera* c : cameras)
        if (c->IsActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    // If cameras are registered but none is active the result is null, and the slow search below
    // is not run.
    if (best || !cameras.empty()) return best;
    // Cameras enabled before this system was added never registered; look for them the slow way.
    Runtime* rt = Runtime::Current();
    for (SceneCamera* c : rt->FindObjectsOfType<SceneCamera>())
        if (c->IsEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

void RenderSystem::Render() {
    if (!renderer) return;
    // The target is asked for anew each frame, so its current height sets the detail levels below.
    FrameTarget frame = target ? target() : FrameTarget{};
    SceneCamera* sc = FindMainCamera();
    // Without a scene camera the frame is still rendered, through a default Camera; this flag
    // records the difference.
    frameHasPicture = sc != nullptr;
    Camera camera;
    if (sc) {
        camera.position = sc->GetTransform().GetPosition();
        camera.rotation = sc->GetTransform().GetRotation();
        camera.projection = sc->orthographic ? Projection::ORTHOGRAPHIC : Projection::PERSPECTIVE;
        camera.fieldOfView = sc->fieldOfView;
        camera.orthographicSize = sc->orthographicSize;
        camera.nearClip = sc->nearClip;
        camera.farClip = sc->farClip;
        camera.clearColor = sc->clearColor;
        camera.cullingMask = sc->cullingMask;
    }
    // Screen pixels per world unit, over the distance in front of the camera.
    float pixelsAtUnitDistance =
        float(frame.height) * 0.5f / std::tan(camera.fieldOfView * 0.5f * 0.01745329f);
    // In an orthographic view distance plays no part: a target 1280 pixels high with size 5 gives
    // 128 pixels per unit. The lower bound avoids dividing by zero.
    float orthographicPixels = float(frame.height) * 0.5f / std::max(camera.orthographicSize, 1e-6f);
    drawList->Clear();
    // First what changed, which breaks batches, so that their members are drawn alone from this frame.
    if (batchStatic) {
        for (MeshRenderer* r : renderers) {
            // Asking for the mesh and the material here makes both before Track looks at the
            // renderer. Inactive renderers are tracked as not drawn and build nothing.
            bool drawn = r->IsActiveAndEnabled() && r->GetMesh();
            if (drawn) r->GetSharedMaterial();
            batches.Track(*r, drawn);
        }
    } else {
        // With batching off nothing may stay covered, or the loop below would skip those
        // renderers.
        batches.Clear();
    }
    for (MeshRenderer* r : renderers) {
        if (!r->IsActiveAndEnabled()) continue;
        const auto& mesh = r->GetMesh();
        // Covered renderers are drawn by their batch in AddDraws, so adding them here would draw
        // them twice.
        if (!mesh || batches.Covers(*r)) continue;
        const Matrix4x4& world = r->GetTransform().GetLocalToWorld();
        const Mesh* drawn = mesh.get();
        if (r->meshFromShape && r->shape != MeshShape::FILE) {
            // The largest of the three axis scales is used, so a stretched object is judged by its
            // longest axis and its error is not underestimated.
            float scale = std::max({world.MultiplyVector(Vector3::Right()).Magnitude(),
                                    world.MultiplyVector(Vector3::Up()).Magnitude(),
                                    world.MultiplyVector(Vector3::Forward()).Magnitude()});
            const Bounds& local = mesh->LocalBounds();
            // Radius of a sphere around the scaled bounds. Taking it off the distance to the
            // centre gives the nearest point the object can reach, where its error looks largest.
            float reach = local.extents.Magnitude() * scale;
            float distance = (world.MultiplyPoint3x4(local.center) - camera.position).Magnitude() - reach;
            // The distance is negative when the camera is inside that sphere, so it is held at the
            // near plane or beyond. With a 60 degree view 1280 pixels high, one unit covers about
            // 1108 pixels at distance 1 and 111 at distance 10.
            float pixelsPerUnit = camera.projection == Projection::ORTHOGRAPHIC
                                      ? orthographicPixels
                                      : pixelsAtUnitDistance / std::max(distance, camera.nearClip);
            if (int level = ChooseDetailLevel(*r, scale, pixelsPerUnit); level > 0) {
                // Index 0 holds level 1, since level 0 is the mesh itself. Keeping the pointer on
                // the renderer saves building the text key each frame.
                std::shared_ptr<Mesh>& coarse = r->coarser[size_t(level - 1)];
                if (!coarse) coarse = GetPrimitive(*r, level);
                if (coarse) drawn = coarse.get();
            }
        }
        drawList->Add(*drawn, *r->GetSharedMaterial(), world, r->GetSceneObject().GetLayer());
    }
    batches.AddDraws(*drawList);
    size_t used = 0;
    AddParticles(used);
    // Copied every frame, so changes made through RenderSettings show at the next Render.
    renderer->environment = environment;
    renderer->Render(camera, *drawList, frame);
    // Runs after the batches were added to the draw list, so whatever is built here can first be
    // drawn in the next frame.
    if (batchStatic) batches.BuildOne();
}

// Adds one sprite per live particle of the active emitters. `used` counts the materials taken this
// frame and runs on across emitters, so no two particles share one.
void RenderSystem::AddParticles(size_t& used) {
    for (ParticleEmitter* e : emitters) {
        if (!e->IsActiveAndEnabled()) continue;
        bool local = e->simulationSpace == SimulationSpace::LOCAL;
        const Matrix4x4& toWorld = e->GetTransform().GetLocalToWorld();
        int layer = e->GetSceneObject().GetLayer();
        for (const Particle& p : e->GetParticles()) {
            // Colour is set on the material, so each particle needs its own. The pool grows only
            // when it runs out and is reused from the start each frame: after 300 particles, a
            // frame with 50 takes the first 50 and makes none.
            if (used == particleMaterials.size()) {
                auto m = Material::Make(ShaderKind::SPRITE, "Particle");
                m->blend = BlendMode::ALPHA;
                // Blended sprites still test depth as usual but don't write it, so a near one
                // can't cut out those drawn behind it later.
                m->depthWrite = false;
                m->cull = CullMode::OFF;
                particleMaterials.push_back(m);
            }
            Material& m = *particleMaterials[used++];
            m.SetMainColor(p.color);
            // Local particles follow the emitter's transform, while the others already have world
            // positions. Only the position is transformed; the size ignores the emitter's scale.
            Vector3 at = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
            drawList->AddSprite(m, Matrix4x4::TRS(at, Quaternion::Identity(), {p.size, p.size, p.size}), true,
                                layer);
        }
    }
}

namespace RenderSettings {
// Null without a current runtime or a render system. The getters below then answer false or black
// and the setters do nothing. The pointer leads into the render system and must not be kept beyond
// its life.
RenderEnvironment* GetEnvironment() {
    RenderSystem* rs = RenderSystem::Get();
    return rs ? &rs->environment : nullptr;
}
bool GetFogEnabled() {
    auto* e = GetEnvironment();
    return e && e->fog.enabled;
}
void SetFogEnabled(bool on) {
    if (auto* e = GetEnvironment()) e->fog.enabled = on;
}
Color GetFogColor() {
    auto* e = GetEnvironment();
    return e ? e->fog.color : Color::Black();
}
void SetFogColor(Color c) {
    if (auto* e = GetEnvironment()) e->fog.color = c;
}
} // namespace RenderSettings

} // namespace Engine
