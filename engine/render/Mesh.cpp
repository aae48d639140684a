// Mesh resource and its buffer uploads.
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/GpuResources.h"

#include <vector>

namespace Engine {

namespace RenderDetail {
// Keeps a mesh's CPU arrays and copies them to GL buffers on demand. The constructor validates the
// arrays, the setters replace one array and bump version counters, and Gpu() compares those
// counters with the ones last uploaded to decide which buffers to rewrite. Setters make no GL
// calls, so several edits between draws cost one upload. GPU state is tied to the context
// generation it was made in: Gpu() rebuilds it after a context change, and this destructor deletes
// GL names only while that context lives.
MeshGpu::~MeshGpu() {
    if (!Gl::IsAlive(context)) return; // the context that owned these buffers is gone, and them with it
    Gl::DeleteBuffers(1, &vbo);
    Gl::DeleteBuffers(1, &ibo);
    Gl::DeleteVertexArrays(1, &vao);
}
} // namespace RenderDetail

Mesh::Mesh(MeshData data_, std::string name_) : name(std::move(name_)), data(std::move(data_)) {
    std::string problem = data.Validate();
    if (!problem.empty()) {
        Log::Error("Mesh '", name, "' ", problem, "; using an empty mesh");
        data = MeshData();
    }
    // Runs after the possible replacement, so the bounds describe the arrays actually kept.
    bounds = data.ComputeBounds();
}

// Defaulted here because the header only forward-declares MeshGpu, and unique_ptr needs the
// complete type to delete it.
Mesh::~Mesh() = default;

// Copies the CPU arrays, so call it before a release on upload has emptied them.
std::shared_ptr<Mesh> Mesh::CloneDynamic() const {
    auto copy = std::make_shared<Mesh>(data, name + " (copy)");
    copy->dynamic = true;
    return copy;
}

bool Mesh::SetVertices(std::span<const Vector3> positions) {
    // The count must stay fixed: the indices, the other arrays and the size of the GL buffer all
    // depend on it.
    if (positions.size() != data.positions.size()) {
        Log::Error("Mesh '", name, "': ", positions.size(), " vertices given for ", data.positions.size());
        return false;
    }
    data.positions.assign(positions.begin(), positions.end());
    ++version;
    return true;
}

bool Mesh::SetNormals(std::span<const Vector3> normals) {
    if (normals.size() != data.positions.size()) {
        Log::Error("Mesh '", name, "': ", normals.size(), " normals given for ", data.positions.size(),
                   " vertices");
        return false;
    }
    data.normals.assign(normals.begin(), normals.end());
    ++version;
    // Normals decide which triangles are flat and so the index order; this second counter makes
    // Gpu() rebuild the index buffer too, which position and colour edits don't need.
    ++normalsVersion;
    return true;
}

bool Mesh::SetColors(std::span<const Color> colors) {
    if (colors.size() != data.positions.size()) {
        Log::Error("Mesh '", name, "': ", colors.size(), " colours given for ", data.positions.size(),
                   " vertices");
        return false;
    }
    data.colors.assign(colors.begin(), colors.end());
    ++version;
    return true;
}

RenderDetail::MeshGpu& Mesh::Gpu() const {
    using namespace RenderDetail;
    // The reset runs ~MeshGpu, which skips the GL deletes because that context is dead.
    if (gpu && !Gl::IsAlive(gpu->context)) gpu.reset(); // made in an earlier context: make again
    bool fresh = !gpu;
    if (fresh) {
        gpu = std::make_unique<MeshGpu>();
        gpu->context = Gl::ContextGeneration();
        Gl::GenVertexArrays(1, &gpu->vao);
        Gl::GenBuffers(1, &gpu->vbo);
        Gl::GenBuffers(1, &gpu->ibo);
        Gl::BindVertexArray(gpu->vao);
        Gl::BindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
        // The vertex array records this binding and the attribute layout below, so drawing needs
        // only the vertex array bound.
        Gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
        const GLsizei stride = VERTEX_FLOATS * sizeof(float);
        auto attribute = [&](VertexAttribute a, int count, int offset) {
            Gl::EnableVertexAttribArray(uint32_t(a));
            Gl::VertexAttribPointer(uint32_t(a), count, GL_FLOAT, GL_FALSE, stride,
                                    reinterpret_cast<const void*>(uintptr_t(offset * sizeof(float))));
        };
        // Offsets count floats and must match the order of `values` below: colour starts at float
        // 8, which is byte 32.
        attribute(VertexAttribute::POSITION, 3, 0);
        attribute(VertexAttribute::NORMAL, 3, 3);
        attribute(VertexAttribute::UV, 2, 6);
        attribute(VertexAttribute::COLOR, 4, 8);
    }
    if (gpu->uploadedNormalsVersion != normalsVersion) {
        size_t flat = 0;
        std::vector<uint32_t> indices = data.FlatTrianglesFirst(flat);
        // The element buffer binding belongs to the vertex array, so binding that selects this
        // mesh's index buffer. Unbinding afterwards keeps later element buffer binds from altering
        // it.
        Gl::BindVertexArray(gpu->vao);
        Gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                       GL_STATIC_DRAW);
        Gl::BindVertexArray(0);
        gpu->indexCount = int32_t(indices.size());
        gpu->flatIndexCount = int32_t(flat);
        gpu->uploadedNormalsVersion = normalsVersion;
    }
    if (gpu->uploadedVersion != version) {
        // Interleave into one buffer: fewer bindings per draw, and a rewrite is one sub-upload.
        std::vector<float> vertices(data.positions.size() * VERTEX_FLOATS);
        bool hasNormals = !data.normals.empty(), hasUvs = !data.uvs.empty(), hasColors = !data.colors.empty();
        for (size_t i = 0; i < data.positions.size(); ++i) {
            float* v = &vertices[i * VERTEX_FLOATS];
            Vector3 p = data.positions[i];
            Vector3 n = hasNormals ? data.normals[i] : Vector3::Up();
            Vector2 uv = hasUvs ? data.uvs[i] : Vector2();
            Color c = hasColors ? data.colors[i] : Color::White();
            float values[VERTEX_FLOATS] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
            std::copy(values, values + VERTEX_FLOATS, v);
        }
        Gl::BindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
        GLsizeiptr bytes = GLsizeiptr(vertices.size() * sizeof(float));
        // The first upload allocates the storage; later ones overwrite it in place, which fits
        // because the setters refuse a different vertex count.
        if (fresh)
            Gl::BufferData(GL_ARRAY_BUFFER, bytes, vertices.data(),
                           dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        else
            Gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
        gpu->uploadedVersion = version;
    }
    if (releaseOnUpload && !released) {
        // Recorded before the arrays go, so Empty() keeps giving the answer for the uploaded mesh.
        // The bounds stay as they were.
        releasedEmpty = data.Empty();
        released = true;
        data = MeshData();
    }
    return *gpu;
}

} // namespace Engine
