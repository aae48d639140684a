// A mesh resource: CPU arrays plus GPU buffers made on first draw. Shared by every renderer that draws it.
// Headless code can make and edit meshes freely; only drawing needs a GL context.
#pragma once

#include "engine/render/MeshData.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Engine {

namespace RenderDetail {
struct MeshGpu;
}

class Mesh {
public:
    // Takes the arrays as they are; invalid data is logged with `name` and replaced by an empty mesh.
    explicit Mesh(MeshData data, std::string name = {});
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> Make(MeshData data, std::string name = {}) {
        return std::make_shared<Mesh>(std::move(data), std::move(name));
    }

    // A copy with its own buffers, uploaded as dynamic, whose vertices callers rewrite (e.g. soft-body
    // jiggle).
    std::shared_ptr<Mesh> CloneDynamic() const;

    const std::string& Name() const { return name; }
    const MeshData& Data() const { return data; }
    std::span<const Vector3> Vertices() const { return data.positions; }
    size_t VertexCount() const { return data.positions.size(); }
    const Bounds& LocalBounds() const { return bounds; }
    bool IsDynamic() const { return dynamic; }
    bool Empty() const { return released ? releasedEmpty : data.Empty(); }

    // Drops the CPU arrays once they are on the GPU (for meshes nothing reads back, like merged scenery):
    // from then on Data() is empty and edits are refused, and a later context gets an empty mesh.
    void ReleaseCpuCopyOnUpload() { releaseOnUpload = true; }

    // Replace vertex positions (same count, else ignored with an error); the next draw re-uploads them.
    bool SetVertices(std::span<const Vector3> positions);
    bool SetNormals(std::span<const Vector3> normals);
    bool SetColors(std::span<const Color> colors);
    // Recomputes the local bounds from the current positions (SetVertices does not, to keep per-frame edits
    // cheap).
    void RecalculateBounds() { bounds = data.ComputeBounds(); }

    // Bumped by every edit; the GPU copy follows it.
    uint64_t Version() const { return version; }

    // Renderer side: uploads when needed and returns the GPU state (never null while a context is current).
    RenderDetail::MeshGpu& Gpu() const;

private:
    std::string name;
    mutable MeshData data; // mutable only for the upload that releases it (ReleaseCpuCopyOnUpload)
    Bounds bounds;
    bool dynamic = false;
    uint64_t version = 1;
    uint64_t normalsVersion = 1; // which triangles are flat follows the normals
    bool releaseOnUpload = false;
    mutable bool released = false, releasedEmpty = false;
    mutable std::unique_ptr<RenderDetail::MeshGpu> gpu;
};

} // namespace Engine
