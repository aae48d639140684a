/*
 * Merges mesh renderers that have stopped changing into one world-space mesh per layer, cell and
 * matching material. Track compares each renderer with its state in the previous frame and moves
 * it in or out of a region through Join and Leave. BuildOne later bakes a quiet region, AddDraws
 * submits the result, and Covers tells which renderers it already contains. Two records must
 * agree: a membership holds its region's index, and that region lists the renderer by raw pointer.
 * Time is counted in calls to BuildOne, the only place that advances the frame counter.
 */
#include "engine/scene/StaticBatches.h"

#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneRendering.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

StaticBatches::StaticBatches() = default;
StaticBatches::~StaticBatches() = default;

// Checked when a renderer settles and again on each unchanged frame while it belongs to a region,
// because a material can change its properties without its pointer changing.
bool StaticBatches::Eligible(MeshRenderer& r) {
    const Mesh* mesh = r.mesh.get();
    const Material* mat = r.slot.Get().get();
    if (!mesh || !mat || mesh->IsDynamic() || mesh->Empty() || mesh->VertexCount() > MAX_MEMBER_VERTICES)
        return false;
    // Round shapes are drawn coarser with distance, which a baked copy could not follow: a merged region of
    // them at full detail costs the rasteriser more triangles than the draws it saves.
    if (r.meshFromShape && RenderSystem::HasDetailLevels(r)) return false;
    // Transparent meshes are sorted one by one; object-space shading needs each object's own space.
    if (mat->IsTransparent()) return false;
    static const PropertyId gradientWorld = Material::PropertyToId("_GradientWorld");
    switch (mat->Shader()) {
    case ShaderKind::LIT:
    case ShaderKind::UNLIT:
    case ShaderKind::VERTEX_COLOR:
        return true;
    case ShaderKind::GRADIENT:
        // The property is a float used as a flag, so 1 lets the renderer in and 0 keeps it out.
        return mat->GetFloat(gradientWorld) > 0.5f;
    default:
        return false;
    }
}

void StaticBatches::Track(MeshRenderer& r, bool drawn) {
    BatchMembership& m = r.membership;
    if (!drawn) {
        if (m.region >= 0) Leave(r);
        // Being hidden after settling counts as a move. Further hidden frames do not add to it,
        // since stillFrames is zero by then.
        if (m.stillFrames >= SETTLE_FRAMES) ++m.moves;
        // With no mesh recorded, the next drawn frame cannot match, so the renderer has to settle
        // again from zero.
        m.mesh = nullptr;
        m.stillFrames = 0;
        return;
    }
    const Mesh* mesh = r.mesh.get();
    const Material* mat = r.slot.Get().get();
    const Matrix4x4& world = r.GetTransform().GetLocalToWorld();
    int32_t layer = r.GetSceneObject().GetLayer();
    // The matrix is compared byte for byte, so even the smallest drift counts as a change. The
    // version catches a mesh edited in place behind the same pointer.
    bool same = m.mesh == mesh && m.meshVersion == mesh->Version() && m.material == mat && m.layer == layer &&
                std::memcmp(&m.world, &world, sizeof world) == 0;
    if (!same) {
        // Leave comes before the new state is stored, so the old batch is gone before this frame's
        // draws are gathered.
        if (m.region >= 0) Leave(r);
        if (m.stillFrames >= SETTLE_FRAMES) ++m.moves;
        m.world = world;
        m.mesh = mesh;
        m.meshVersion = mesh->Version();
        m.material = mat;
        m.layer = layer;
        m.stillFrames = 0;
        return;
    }
    if (m.stillFrames < SETTLE_FRAMES) {
        // The counter stops at SETTLE_FRAMES, so Join is tried once per settling. With MAX_MOVES
        // at 2, a renderer that has settled and changed twice no longer gets in.
        if (++m.stillFrames == SETTLE_FRAMES && m.moves < MAX_MOVES && Eligible(r)) Join(r);
    } else if (m.region >= 0 && (!Eligible(r) || !Alike(*mat, *regions[size_t(m.region)].material))) {
        // Its material turned transparent, changed its shader, or no longer matches the one its batch is
        // drawn with (one of two alike materials was recoloured): draw it alone again.
        Leave(r);
    }
}

bool StaticBatches::Covers(const MeshRenderer& r) const {
    return r.membership.baked;
}

// Must run before the renderer is destroyed, as its region holds a raw pointer to it. Leave needs
// the region index, so the reset comes second; it also clears the move count.
void StaticBatches::Forget(MeshRenderer& r) {
    if (r.membership.region >= 0) Leave(r);
    r.membership = BatchMembership();
}

// One material draws the whole region, so separate instances must agree in every value compared
// here. The same instance passes at once.
bool StaticBatches::Alike(const Material& a, const Material& b) {
    return &a == &b ||
           (a.Shader() == b.Shader() && a.blend == b.blend && a.cull == b.cull &&
            a.depthWrite == b.depthWrite && a.depthTest == b.depthTest && a.receiveFog == b.receiveFog &&
            a.renderQueue == b.renderQueue && a.MainTexture() == b.MainTexture() &&
            a.textureOffset == b.textureOffset && a.textureScale == b.textureScale &&
            a.Colors() == b.Colors() && a.Floats() == b.Floats());
}

void StaticBatches::Join(MeshRenderer& r) {
    BatchMembership& m = r.membership;
    Vector3 center = m.world.MultiplyPoint3x4(m.mesh->LocalBounds().center);
    // Floor keeps cells equal in size across zero: with a size of 16, x = -3 gives -1 and x = 3
    // gives 0, where plain truncation would put both in cell 0.
    auto cell = [](float v) { return int32_t(std::floor(v / REGION_SIZE)); };
    auto key = std::make_tuple(m.layer, cell(center.x), cell(center.y), cell(center.z));
    std::vector<int32_t>& inCell = byCell[key];
    int32_t index = -1;
    for (int32_t candidate : inCell)
        if (Alike(*regions[size_t(candidate)].material, *m.material)) {
            index = candidate;
            break;
        }
    if (index < 0) {
        if (freeRegions.empty()) {
            index = int32_t(regions.size());
            regions.emplace_back();
        } else {
            // Slots are reused and never erased singly, so the indices stored in other memberships
            // stay valid.
            index = freeRegions.back();
            freeRegions.pop_back();
        }
        Region& fresh = regions[size_t(index)];
        // Shares ownership of the first member's material, so the region can still draw with it
        // after that member leaves.
        fresh.material = r.slot.Get();
        fresh.layer = m.layer;
        fresh.cell = key;
        inCell.push_back(index);
    }
    Region& region = regions[size_t(index)];
    region.members.push_back(&r);
    region.pending = true;
    region.changed = frame;
    m.region = index;
    // An existing batch stays valid when a renderer joins; the newcomer is drawn alone until the
    // rebuild.
    m.baked = false;
}

void StaticBatches::Leave(MeshRenderer& r) {
    BatchMembership& m = r.membership;
    Region& region = regions[size_t(m.region)];
    // One member cannot be cut out of a merged mesh, so the whole batch is dropped. A member not
    // yet baked leaves the mesh untouched.
    if (m.baked) Break(region);
    std::erase(region.members, &r);
    region.pending = true;
    region.changed = frame;
    if (region.members.empty()) {
        // The cell entry is removed while region.cell still holds its key, since the reset below
        // wipes it. That reset also clears pending, so BuildOne passes over the free slot.
        auto it = byCell.find(region.cell);
        std::erase(it->second, m.region);
        if (it->second.empty()) byCell.erase(it);
        freeRegions.push_back(m.region);
        region = Region();
    }
    m.region = -1;
    m.baked = false;
}

void StaticBatches::Break(Region& region) {
    region.mesh.reset();
    for (MeshRenderer* member : region.members)
        member->membership.baked = false;
}

// A region last changed at frame 100 is ready once the counter reaches 130. The first ready one in
// index order is taken, and the others wait for later calls.
void StaticBatches::BuildOne() {
    ++frame;
    for (Region& region : regions)
        if (region.pending && frame - region.changed >= uint64_t(SETTLE_FRAMES)) {
            Build(region);
            return;
        }
}

// The members' meshes in world space, as the renderer would have placed them: positions through the world
// matrix, normals through its inverse transpose (left unnormalised, as the shaders normalise them).
void StaticBatches::Build(Region& region) {
    region.pending = false;
    // Clears the old mesh and flags first, so a region down to one member ends with that member
    // drawn alone.
    Break(region);
    if (region.members.size() < 2) return; // one draw either way
    MeshData merged;
    size_t vertices = 0, indices = 0;
    for (const MeshRenderer* member : region.members) {
        vertices += member->membership.mesh->VertexCount();
        indices += member->membership.mesh->Data().indices.size();
    }
    merged.positions.reserve(vertices);
    merged.normals.reserve(vertices);
    merged.uvs.reserve(vertices);
    merged.colors.reserve(vertices);
    merged.indices.reserve(indices);
    for (const MeshRenderer* member : region.members) {
        const BatchMembership& m = member->membership;
        const MeshData& d = m.mesh->Data();
        // The nine values are stored column by column, hence the steps of three in the sums below.
        std::array<float, 9> n = NormalMatrix(m.world);
        uint32_t base = uint32_t(merged.positions.size());
        for (size_t i = 0; i < d.positions.size(); ++i) {
            merged.positions.push_back(m.world.MultiplyPoint3x4(d.positions[i]));
            // Missing attributes get defaults so that all vertex arrays stay equally long and one
            // index fits them all.
            Vector3 v = d.normals.empty() ? Vector3::Up() : d.normals[i];
            merged.normals.push_back({n[0] * v.x + n[3] * v.y + n[6] * v.z,
                                      n[1] * v.x + n[4] * v.y + n[7] * v.z,
                                      n[2] * v.x + n[5] * v.y + n[8] * v.z});
            merged.uvs.push_back(d.uvs.empty() ? Vector2() : d.uvs[i]);
            merged.colors.push_back(d.colors.empty() ? Color::White() : d.colors[i]);
        }
        // Indices count from the start of their own mesh. If the first member has 24 vertices,
        // index 0 of the second becomes 24.
        for (uint32_t i : d.indices)
            merged.indices.push_back(base + i);
    }
    region.mesh = Mesh::Make(std::move(merged), "static batch");
    // Its members keep their own meshes; this copy is only ever drawn.
    region.mesh->ReleaseCpuCopyOnUpload();
    for (MeshRenderer* member : region.members)
        member->membership.baked = true;
}

// The vertices are already in world space, so the identity matrix is passed; a member's own matrix
// would place them twice.
void StaticBatches::AddDraws(DrawList& list) const {
    for (const Region& region : regions)
        if (region.mesh) list.Add(*region.mesh, *region.material, Matrix4x4::Identity(), region.layer);
}

// Members are reset before the regions go, or they would keep indices into an emptied vector.
// Their settling and move counts start over too.
void StaticBatches::Clear() {
    for (Region& region : regions)
        for (MeshRenderer* member : region.members)
            member->membership = BatchMembership();
    regions.clear();
    freeRegions.clear();
    byCell.clear();
}

// Free slots and regions still waiting for a build have entries but no mesh, so the vector's size
// would be too high.
size_t StaticBatches::BatchCount() const {
    return size_t(
        std::count_if(regions.begin(), regions.end(), [](const Region& g) { return g.mesh != nullptr; }));
}

size_t StaticBatches::BakedRendererCount() const {
    size_t n = 0;
    for (const Region& region : regions)
        if (region.mesh) n += region.members.size();
    return n;
}

} // namespace Engine
