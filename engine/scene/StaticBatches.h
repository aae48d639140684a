// Scenery that stays put, merged: mesh renderers that have kept their pose, mesh and material for a while
// are baked, per material and region of the world, into one mesh in world space, which the render system
// draws in their place. Renderers with materials of their own that are alike in every property (road
// pieces each tinted the same colour) count as sharing one. The software rasteriser pays a fixed cost per
// draw on the main thread, and a level's track, walls and props are hundreds of small draws that never move.
//
// Whatever changes (a member moves, is switched off, gets another mesh or material) breaks its batch at
// once: its members are drawn one by one again in that same frame, and the batch is rebuilt without the
// restless one once the region has been quiet for a while. At most one batch is built per frame, so a
// level's start spreads the work. Render system only, main thread.
#pragma once

#include "engine/math/Quaternion.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace Engine {

class DrawList;
class Material;
class Mesh;
class MeshRenderer;

// What the batches know of one mesh renderer (kept in the renderer, so a lookup costs nothing).
struct BatchMembership {
    Matrix4x4 world;
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    const Material* material = nullptr;
    int32_t layer = 0;
    int32_t stillFrames = 0; // frames in a row with nothing changed
    int32_t moves = 0;       // times it changed after having settled
    int32_t region = -1;     // index of the region it belongs to, or -1
    bool baked = false;      // inside its region's current mesh
};

class StaticBatches {
public:
    // Frames a renderer keeps everything before it joins a batch, and a region stays unchanged before its
    // batch is (re)built.
    static constexpr int32_t SETTLE_FRAMES = 30;
    // A renderer that changed this often after settling is left out for good (a door that opens, a prop
    // knocked over and knocked again).
    static constexpr int32_t MAX_MOVES = 2;
    // Batches cover cubes of this many world units, so frustum culling still leaves out what is not seen.
    static constexpr float REGION_SIZE = 16.0f;
    // Larger meshes gain nothing from merging and would only be copied.
    static constexpr size_t MAX_MEMBER_VERTICES = 4096;

    StaticBatches();
    ~StaticBatches();
    StaticBatches(const StaticBatches&) = delete;
    StaticBatches& operator=(const StaticBatches&) = delete;

    // Once per frame per registered renderer, before drawing: notes what changed; `drawn` is whether it is
    // to be drawn this frame at all (active, with a mesh). Breaks the batch of a renderer that changed.
    void Track(MeshRenderer& r, bool drawn);
    // Whether `r` is drawn by a batch this frame (after every Track of the frame).
    bool Covers(const MeshRenderer& r) const;
    // The renderer goes away (disabled or destroyed).
    void Forget(MeshRenderer& r);
    // Adds this frame's valid batches to the list.
    void AddDraws(DrawList& list) const;
    // After the frame: builds at most one batch whose region has been quiet long enough.
    void BuildOne();
    // Drops every batch and membership (GPU release, scene changes).
    void Clear();

    // Figures for tests and benchmarks: valid batches and the renderers they draw.
    size_t BatchCount() const;
    size_t BakedRendererCount() const;

private:
    struct Region {
        std::shared_ptr<Material> material;
        int32_t layer = 0;
        std::vector<MeshRenderer*> members;
        std::shared_ptr<Mesh> mesh; // the baked members, while valid
        bool pending = false;       // members changed since the last build
        uint64_t changed = 0;       // frame of the last change
        std::tuple<int32_t, int32_t, int32_t, int32_t> cell;
    };
    std::vector<Region> regions;
    std::vector<int32_t> freeRegions;
    // Regions by layer and cell; a cell holds one region per distinct material.
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, std::vector<int32_t>> byCell;
    uint64_t frame = 0;

    static bool Eligible(MeshRenderer& r);
    // Whether `member`'s own material draws exactly as `region`'s does.
    static bool Alike(const Material& a, const Material& b);
    void Join(MeshRenderer& r);
    void Leave(MeshRenderer& r);
    void Break(Region& region);
    void Build(Region& region);
};

} // namespace Engine
