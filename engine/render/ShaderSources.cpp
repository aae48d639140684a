// GLSL 3.30 core sources.
#include "engine/render/ShaderSources.h"

namespace Engine::RenderDetail {

// Only the varyings a shader reads are passed on: the software rasteriser pays for every one per pixel.
// Per program the renderer defines the shader's model (SHADER_*) and what it needs: LIGHTING, OBJECT_SPACE
// (face gradients), VERTEX_COLORS, WORLD_HEIGHT; TEXTURED when the material has a main texture (sampling
// costs the software rasteriser more than all the lighting); FLAT for the triangles whose three normals
// agree, which are lit (and given their face colours) per vertex: on such a triangle that is exactly the
// per-pixel result, and the fragment shader is left with one colour and the fog. FOG (per pixel) only for
// draws that reach into the fog: whatever lies wholly before its start is drawn without the depth varying and
// the mix. VERTEX_FOG (FLAT only) fogs the vertex colour instead, for the renderer's draws on which that is
// exactly the per-pixel result: one colour per triangle, and wholly inside the fog's ramp or wholly past it,
// where the fogged share is linear in depth (or constant) and the clamp changes nothing.
// Ramp, Lighting and FaceGradient are written out in each stage on purpose: one shared part declaring
// them (and their uniforms) in both stages made llvmpipe draw the runner's frame many times slower.
const char* const MESH_VERTEX_SOURCE = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;

// One matrix product per vertex: the model, view and projection are multiplied once per draw on the CPU.
uniform mat4 uModelViewProjection;
uniform vec4 uViewDepthRow;   // object position to depth in front of the camera (fog)
uniform vec4 uWorldHeightRow; // object position to world y (world-space gradients)
uniform mat3 uNormalMatrix;
uniform vec4 uTexST; // uv scale in xy, offset in zw
uniform vec4 uBaseColor; // _Color x _Tint

uniform vec3 uLightDirection; // the way light travels, unit length
uniform vec3 uLightColor;     // colour x intensity x _HColor
uniform vec3 uAmbientMid;     // hemisphere ambient x _SColor at the horizon ...
uniform vec3 uAmbientSlope;   // ... and its change towards straight up (n.y = 1)
uniform vec4 uFaceColor1[6];  // per face: F, B, L, R, T, D
uniform vec4 uFaceColor2[6];
uniform vec4 uObjectBounds;   // object-space min y, max y, min z, max z of the mesh
#ifdef VERTEX_FOG
uniform vec3 uFogColor;
uniform vec2 uFogParams; // depth scale and offset of the unfogged share
#endif

#ifdef FOG
out float vViewDepth;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
#if defined(FLAT) || defined(VERTEX_COLORS)
out vec4 vColor;
#endif
#if defined(LIGHTING) && !defined(FLAT)
out vec3 vWorldNormal;
#endif
#ifdef WORLD_HEIGHT
out float vWorldHeight;
#endif
#if defined(OBJECT_SPACE) && !defined(FLAT)
out vec3 vObjectPosition;
out vec3 vObjectNormal;
#endif

float Ramp(float value, float lo, float hi) {
    return hi != lo ? clamp((value - lo) / (hi - lo), 0.0, 1.0) : 0.0;
}

#ifdef FLAT
vec4 FaceGradient(vec3 position, vec3 normal) {
    vec3 a = abs(normal);
    int face;
    float t;
    float heightT = Ramp(position.y, uObjectBounds.x, uObjectBounds.y);
    if (a.y >= a.x && a.y >= a.z) {
        face = normal.y > 0.0 ? 4 : 5;
        t = Ramp(position.z, uObjectBounds.z, uObjectBounds.w);
    } else if (a.x >= a.z) {
        face = normal.x > 0.0 ? 3 : 2;
        t = heightT;
    } else {
        face = normal.z > 0.0 ? 1 : 0;
        t = heightT;
    }
    return mix(uFaceColor1[face], uFaceColor2[face], t);
}

vec3 Lighting(vec3 n) {
    float ndl = max(dot(n, -uLightDirection), 0.0);
    return uAmbientMid + uAmbientSlope * n.y + uLightColor * ndl;
}
#endif

void main() {
    vec4 position = vec4(aPosition, 1.0);
#ifdef FOG
    vViewDepth = dot(uViewDepthRow, position);
#endif
#ifdef TEXTURED
    vUv = aUv * uTexST.xy + uTexST.zw;
#endif
#ifdef FLAT
    vec4 albedo = uBaseColor;
#ifdef VERTEX_COLORS
    albedo *= aColor;
#endif
#ifdef SHADER_FACE_GRADIENT
    albedo *= FaceGradient(aPosition, aNormal);
#endif
    vColor = vec4(albedo.rgb * Lighting(normalize(uNormalMatrix * aNormal)), albedo.a);
#ifdef VERTEX_FOG
    float unfogged = clamp(dot(uViewDepthRow, position) * uFogParams.x + uFogParams.y, 0.0, 1.0);
    vColor.rgb = mix(uFogColor, vColor.rgb, unfogged);
#endif
#else
#ifdef VERTEX_COLORS
    vColor = uBaseColor * aColor;
#endif
#ifdef LIGHTING
    vWorldNormal = uNormalMatrix * aNormal;
#endif
#ifdef OBJECT_SPACE
    vObjectPosition = aPosition;
    vObjectNormal = aNormal;
#endif
#endif
#ifdef WORLD_HEIGHT
    vWorldHeight = dot(uWorldHeightRow, position);
#endif
    gl_Position = uModelViewProjection * position;
}
)";

const char* const MESH_FRAGMENT_SOURCE = R"(
#ifdef FOG
in float vViewDepth;
#endif
#ifdef TEXTURED
in vec2 vUv;
#endif
#if defined(FLAT) || defined(VERTEX_COLORS)
in vec4 vColor;
#endif
#if defined(LIGHTING) && !defined(FLAT)
in vec3 vWorldNormal;
#endif
#ifdef WORLD_HEIGHT
in float vWorldHeight;
#endif
#if defined(OBJECT_SPACE) && !defined(FLAT)
in vec3 vObjectPosition;
in vec3 vObjectNormal;
#endif

uniform sampler2D uMainTex;
uniform vec4 uBaseColor; // _Color x _Tint

uniform vec3 uLightDirection; // the way light travels, unit length
uniform vec3 uLightColor;     // colour x intensity x _HColor
uniform vec3 uAmbientMid;     // hemisphere ambient x _SColor at the horizon ...
uniform vec3 uAmbientSlope;   // ... and its change towards straight up (n.y = 1)

uniform vec3 uFogColor;
uniform vec2 uFogParams; // depth scale and offset of the unfogged share

uniform vec4 uGradientTop;
uniform vec4 uGradientMid;
uniform vec4 uGradientBottom;
uniform vec4 uGradientParams; // x: bottom height, y: top height, z: mid position 0..1, w: 1 = use mid
uniform float uGradientWorld; // 1 = world space heights
uniform vec4 uFaceColor1[6];  // per face: F, B, L, R, T, D
uniform vec4 uFaceColor2[6];
uniform vec4 uObjectBounds;   // object-space min y, max y, min z, max z of the mesh

out vec4 fragColor;

float Ramp(float value, float lo, float hi) {
    return hi != lo ? clamp((value - lo) / (hi - lo), 0.0, 1.0) : 0.0;
}

#if defined(LIGHTING) && !defined(FLAT)
vec3 Lighting(vec3 n) {
    float ndl = max(dot(n, -uLightDirection), 0.0);
    return uAmbientMid + uAmbientSlope * n.y + uLightColor * ndl;
}
#endif

#ifdef SHADER_GRADIENT
vec4 Gradient3(float t) {
    if (uGradientParams.w < 0.5) return mix(uGradientBottom, uGradientTop, t);
    float m = clamp(uGradientParams.z, 0.001, 0.999);
    return t < m ? mix(uGradientBottom, uGradientMid, t / m) : mix(uGradientMid, uGradientTop, (t - m) / (1.0 - m));
}
#endif

#if defined(OBJECT_SPACE) && !defined(FLAT)
vec4 FaceGradient() {
    vec3 a = abs(vObjectNormal);
    int face;
    float t;
    float heightT = Ramp(vObjectPosition.y, uObjectBounds.x, uObjectBounds.y);
    if (a.y >= a.x && a.y >= a.z) {
        face = vObjectNormal.y > 0.0 ? 4 : 5;
        t = Ramp(vObjectPosition.z, uObjectBounds.z, uObjectBounds.w);
    } else if (a.x >= a.z) {
        face = vObjectNormal.x > 0.0 ? 3 : 2;
        t = heightT;
    } else {
        face = vObjectNormal.z > 0.0 ? 1 : 0;
        t = heightT;
    }
    return mix(uFaceColor1[face], uFaceColor2[face], t);
}
#endif

void main() {
#if defined(FLAT) || defined(VERTEX_COLORS)
    vec4 color = vColor;
#else
    vec4 color = uBaseColor;
#endif
#ifdef TEXTURED
    color *= texture(uMainTex, vUv);
#endif
#if defined(SHADER_GRADIENT)
    float height = uGradientWorld > 0.5 ? vWorldHeight : vObjectPosition.y;
    color *= Gradient3(Ramp(height, uGradientParams.x, uGradientParams.y));
#elif defined(SHADER_FACE_GRADIENT) && !defined(FLAT)
    color *= FaceGradient();
#endif
#if defined(LIGHTING) && !defined(FLAT)
    color.rgb *= Lighting(normalize(vWorldNormal));
#endif
#ifdef FOG
    color.rgb = mix(uFogColor, color.rgb, clamp(vViewDepth * uFogParams.x + uFogParams.y, 0.0, 1.0));
#endif
    fragColor = color;
}
)";

const char* const UI_VERTEX_SOURCE = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a); // premultiply the straight vertex colour
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const UI_FRAGMENT_SOURCE = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uTexturePremultiplied;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uTexturePremultiplied < 0.5) t.rgb *= t.a;
    fragColor = t * vColor;
}
)";

} // namespace Engine::RenderDetail
