// GLSL sources of the built-in shaders. Private to engine/render.
#pragma once

namespace Engine::RenderDetail {

// Shared by every 3D shader; the fragment shader picks its model through one of the SHADER_* defines.
extern const char* const MESH_VERTEX_SOURCE;
extern const char* const MESH_FRAGMENT_SOURCE;
extern const char* const UI_VERTEX_SOURCE;
extern const char* const UI_FRAGMENT_SOURCE;

} // namespace Engine::RenderDetail
