// GPU halves of meshes and textures. Private to engine/render.
#pragma once

#include <cstdint>

namespace Engine::RenderDetail {

struct MeshGpu {
    uint32_t vao = 0, vbo = 0, ibo = 0;
    int32_t indexCount = 0;
    int32_t flatIndexCount =
        0; // the index buffer holds the flat triangles first (MeshData::FlatTrianglesFirst)
    uint64_t uploadedVersion = 0;
    uint64_t uploadedNormalsVersion = 0;
    uint32_t context = 0; // Gl::ContextGeneration() when the buffers were made
    ~MeshGpu();
};

struct TextureGpu {
    uint32_t id = 0;
    uint64_t uploadedVersion = 0;
    uint32_t context = 0;
    ~TextureGpu();
};

// Interleaved vertex layout shared by every mesh: position, normal, uv, colour.
inline constexpr int VERTEX_FLOATS = 12;
enum class VertexAttribute : uint32_t { POSITION = 0, NORMAL = 1, UV = 2, COLOR = 3 };

} // namespace Engine::RenderDetail
