// Built-in meshes made on the CPU: boxes, spheres, capsules, cylinders, cones, planes, quads, rounded boxes.
// All are centred on the origin with y up; every one carries normals and uvs, and no colours.
#pragma once

#include "engine/render/MeshData.h"

namespace Engine::Primitives {

// Box of the given size, one flat face of 4 vertices per side.
MeshData Box(Vector3 size = Vector3::One());
// UV sphere; `segments` around the y axis, `rings` from pole to pole.
MeshData Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Capsule along y of total `height` (at least 2 × radius); `rings` per hemisphere.
MeshData Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
// Closed cylinder along y.
MeshData Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// Closed cone along y, base at -height/2, apex at +height/2.
MeshData Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
// Flat grid in the xz plane facing +y.
MeshData Plane(float width = 10.0f, float depth = 10.0f, int segmentsX = 1, int segmentsZ = 1);
// Single rectangle in the xy plane facing -z (towards a camera that looks along +z).
MeshData Quad(float width = 1.0f, float height = 1.0f);
// Box with edges and corners rounded by `radius` (clamped to half the smallest side), `segments` per round.
MeshData RoundedBox(Vector3 size = Vector3::One(), float radius = 0.1f, int segments = 4);

} // namespace Engine::Primitives
