// Mesh data files: a small JSON format for hand-made and exported props.
//
//   {
//     "vertices": [x, y, z, ...],          required, 3 numbers per vertex
//     "indices":  [a, b, c, ...],          required, 3 per triangle, clockwise seen from the front
//     "normals":  [x, y, z, ...],          optional, 3 per vertex; computed from the triangles when absent
//     "uvs":      [u, v, ...],             optional, 2 per vertex, (0, 0) at the bottom-left of the texture
//     "colors":   [r, g, b, a, ...]        optional, 4 per vertex, 0..1
//   }
//
// Unknown keys are ignored (room for a "name" or exporter notes).
#pragma once

#include "engine/render/MeshData.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Mesh;

// Parses the text of a mesh file; false with a reason (no file name) when it is not a valid mesh.
bool ParseMeshJson(std::string_view text, MeshData& out, std::string& error);

// Reads a mesh file; on any failure logs an error naming the file and returns an empty mesh.
MeshData LoadMeshFile(const std::string& path);

// LoadMeshFile made into a mesh resource named after the file.
std::shared_ptr<Mesh> LoadMesh(const std::string& path);

} // namespace Engine
