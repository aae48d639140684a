// What scenes draw: mesh renderers with materials from data, the sun light and fog, and the render system
// that turns them into the renderer's draw list each frame. Headless runs keep all the state and draw
// nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/StaticBatches.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Mesh;
class DrawList;
class SceneCamera;
class ParticleEmitter;

// A shared material in content ("Materials/Skin.json"): shader, named colours and floats, texture.
class MaterialAsset : public Asset {
public:
    ShaderKind shader = ShaderKind::LIT;
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    std::string texture; // content path of a PNG
    Vector2 textureOffset, textureScale{1, 1};
    BlendMode blend = BlendMode::OPAQUE;
    CullMode cull = CullMode::BACK;
    bool receiveFog = true;
    int renderQueue = 2000;

    // The material every renderer naming this asset shares.
    const std::shared_ptr<Material>& GetMaterial();
    void OnLoaded() override;

    static void Bind(ClassBuilder<MaterialAsset>& b);

private:
    std::shared_ptr<Material> material;
};

enum class MeshShape : int32_t {
    NONE = 0,
    BOX = 1,
    SPHERE = 2,
    CAPSULE = 3,
    CYLINDER = 4,
    CONE = 5,
    PLANE = 6,
    QUAD = 7,
    ROUNDED_BOX = 8,
    FILE = 9, // meshFile, a mesh data file in content
};

class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::BOX;
    Vector3 size = Vector3::One(); // box, rounded box, plane (x, z), quad (x, y)
    float radius = 0.5f;           // sphere, capsule, cylinder, cone
    float height = 2.0f;           // capsule, cylinder, cone
    int segments = 16;             // round shapes
    float cornerRadius = 0.1f;     // rounded box
    std::string meshFile;          // FILE
    std::shared_ptr<MaterialAsset> material;
    bool hasColor = false; // when set, `color` tints this renderer's own material instance
    Color color = Color::White();

    // This renderer's own material, copied from the shared one on first use.
    Material& GetMaterial();
    const std::shared_ptr<Material>& GetSharedMaterial();
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // The mesh drawn; built on first use.
    const std::shared_ptr<Mesh>& GetMesh();
    // Replaces the mesh (e.g. a dynamic copy whose vertices are rewritten every frame).
    void SetMesh(std::shared_ptr<Mesh> m);
    // World bounds of the mesh through the object's transform.
    Bounds GetBounds();

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(ClassBuilder<MeshRenderer>& b);

    // Round shapes are drawn with fewer segments when that changes their outline by under half a pixel.
    static constexpr int DETAIL_LEVELS = 3;

private:
    friend class RenderSystem;
    friend class StaticBatches;
    MaterialSlot slot;
    bool slotReady = false;
    bool meshFromShape = false; // the mesh is the shape's, so coarser copies of it may stand in
    std::shared_ptr<Mesh> mesh;
    std::array<std::shared_ptr<Mesh>, DETAIL_LEVELS - 1> coarser; // [level - 1], made on first need
    BatchMembership membership;
};

// The scene's sun: its object's forward is the direction the light travels.
class SceneLight : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;
    Color ambientSky{0.45f, 0.45f, 0.5f, 1};
    Color ambientGround{0.3f, 0.28f, 0.26f, 1};
    void OnEnable() override;
    static void Bind(ClassBuilder<SceneLight>& b);
};

// Scene fog, applied when the scene starts; game code changes it through RenderSettings.
class SceneFog : public Component {
public:
    bool enabled = true;
    Color color{0.8f, 0.85f, 0.95f, 1};
    float start = 20;
    float end = 80;
    void OnEnable() override;
    static void Bind(ClassBuilder<SceneFog>& b);
};

// The runtime's drawing: keeps the environment (fog, light) and the live renderers; draws through the
// camera with the highest depth when a renderer (window) is attached.
class RenderSystem : public RuntimeSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    RenderEnvironment environment;
    // Scenery that stays put is merged into few draws (see StaticBatches); off draws every renderer alone.
    bool batchStatic = true;

    // Window mode: what to draw with and into (the window's default framebuffer, sized each frame).
    void AttachRenderer(std::unique_ptr<Renderer> r, std::function<FrameTarget()> target);
    Renderer* GetRenderer() const { return renderer.get(); }
    // Drops the renderer and every cached mesh (before the window's context goes away).
    void ReleaseGpu();
    // Draws one frame now (called by the runtime's render phase).
    void Render() override;
    // The camera drawn through: the enabled one with the highest depth, or null.
    SceneCamera* FindMainCamera() const;
    // Whether this frame drew anything a player should see (through a scene camera, or the UI pass). A frame
    // before the first scene camera or canvas is a bare clear, not worth a window's first picture.
    bool FrameHasPicture() const { return frameHasPicture; }
    void NotePictureDrawn() { frameHasPicture = true; }

    void Register(MeshRenderer* r);
    void Unregister(MeshRenderer* r);
    void Register(SceneCamera* c);
    void Unregister(SceneCamera* c);
    void Register(ParticleEmitter* e);
    void Unregister(ParticleEmitter* e);
    size_t GetRendererCount() const { return renderers.size(); }
    const StaticBatches& GetStaticBatches() const { return batches; }

    // Primitive meshes are shared by their parameters. Detail level 0 is the shape as authored; each level
    // above halves the segments of round shapes (a rounded box rounds its edges with one segment fewer).
    std::shared_ptr<Mesh> GetPrimitive(const MeshRenderer& r, int detailLevel = 0);
    // The coarsest level at which `r`'s outline stays within half a pixel of the authored one, for a shape
    // `pixelsPerUnit` screen pixels per world unit at its nearest point to the camera and scaled by `scale`.
    static int ChooseDetailLevel(const MeshRenderer& r, float scale, float pixelsPerUnit);
    // Whether `r`'s shape has coarser levels at all (round shapes).
    static bool HasDetailLevels(const MeshRenderer& r);

    static RenderSystem* Get();

private:
    std::unique_ptr<Renderer> renderer;
    std::function<FrameTarget()> target;
    bool frameHasPicture = false;
    std::unique_ptr<DrawList> drawList;
    std::vector<MeshRenderer*> renderers;
    StaticBatches batches;
    std::vector<SceneCamera*> cameras; // in the order they were enabled
    std::vector<ParticleEmitter*> emitters;
    std::map<std::string, std::shared_ptr<Mesh>> primitives;
    // One material per drawn particle slot, recoloured every frame (particles carry their own colour).
    std::vector<std::shared_ptr<Material>> particleMaterials;
    void AddParticles(size_t& used);
};

// Static access to the current scene's fog and light, as game code expects.
namespace RenderSettings {
bool GetFogEnabled();
void SetFogEnabled(bool on);
Color GetFogColor();
void SetFogColor(Color c);
RenderEnvironment* GetEnvironment();
} // namespace RenderSettings

} // namespace Engine
