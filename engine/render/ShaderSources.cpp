// GLSL 3.30 core sources.
#include "engine/render/ShaderSources.h"

namespace Engine::RenderDetail {

// Only the varyings a shader reads are passed on: the software rasteriser pays for every one per triangle.
// OBJECT_SPACE (gradients), VERTEX_COLORS, WORLD_HEIGHT and LIGHTING are defined per shader by the renderer.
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

out vec2 vUv;
out float vViewDepth;
#ifdef LIGHTING
out vec3 vWorldNormal;
#endif
#ifdef WORLD_HEIGHT
out float vWorldHeight;
#endif
#ifdef OBJECT_SPACE
out vec3 vObjectPosition;
out vec3 vObjectNormal;
#endif
#ifdef VERTEX_COLORS
out vec4 vColor;
#endif

void main() {
    vec4 position = vec4(aPosition, 1.0);
    vUv = aUv * uTexST.xy + uTexST.zw;
    vViewDepth = dot(uViewDepthRow, position);
#ifdef LIGHTING
    vWorldNormal = uNormalMatrix * aNormal;
#endif
#ifdef WORLD_HEIGHT
    vWorldHeight = dot(uWorldHeightRow, position);
#endif
#ifdef OBJECT_SPACE
    vObjectPosition = aPosition;
    vObjectNormal = aNormal;
#endif
#ifdef VERTEX_COLORS
    vColor = aColor;
#endif
    gl_Position = uModelViewProjection * position;
}
)";

const char* const MESH_FRAGMENT_SOURCE = R"(
in vec2 vUv;
in float vViewDepth;
#ifdef LIGHTING
in vec3 vWorldNormal;
#endif
#ifdef WORLD_HEIGHT
in float vWorldHeight;
#endif
#ifdef OBJECT_SPACE
in vec3 vObjectPosition;
in vec3 vObjectNormal;
#endif
#ifdef VERTEX_COLORS
in vec4 vColor;
#endif

uniform sampler2D uMainTex;
uniform vec4 uColor;   // _Color
uniform vec4 uTint;    // _Tint
uniform vec4 uHColor;  // _HColor: tint of lit areas
uniform vec4 uSColor;  // _SColor: tint of shadowed (ambient-only) areas

uniform vec3 uLightDirection; // the way light travels, unit length
uniform vec3 uLightColor;     // colour × intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

uniform vec3 uFogColor;
uniform vec3 uFogParams; // start, end, enabled (0 or 1)

uniform vec4 uGradientTop;
uniform vec4 uGradientMid;
uniform vec4 uGradientBottom;
uniform vec4 uGradientParams; // x: bottom height, y: top height, z: mid position 0..1, w: 1 = use mid
uniform float uGradientWorld; // 1 = world space heights
uniform vec4 uFaceColor1[6];  // per face: F, B, L, R, T, D
uniform vec4 uFaceColor2[6];
uniform vec4 uObjectBounds;   // object-space min y, max y, min z, max z of the mesh

out vec4 fragColor;

#ifdef LIGHTING
vec3 Lighting(vec3 albedo, vec3 n) {
    float ndl = max(dot(n, -uLightDirection), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    return albedo * (ambient * uSColor.rgb + uLightColor * ndl * uHColor.rgb);
}
#endif

float Ramp(float value, float lo, float hi) {
    return hi != lo ? clamp((value - lo) / (hi - lo), 0.0, 1.0) : 0.0;
}

vec4 Gradient3(float t) {
    if (uGradientParams.w < 0.5) return mix(uGradientBottom, uGradientTop, t);
    float m = clamp(uGradientParams.z, 0.001, 0.999);
    return t < m ? mix(uGradientBottom, uGradientMid, t / m) : mix(uGradientMid, uGradientTop, (t - m) / (1.0 - m));
}

#ifdef OBJECT_SPACE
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
    vec4 color = texture(uMainTex, vUv) * uColor * uTint;
#ifdef VERTEX_COLORS
    color *= vColor;
#endif
#if defined(SHADER_GRADIENT)
    float height = uGradientWorld > 0.5 ? vWorldHeight : vObjectPosition.y;
    color *= Gradient3(Ramp(height, uGradientParams.x, uGradientParams.y));
#elif defined(SHADER_FACE_GRADIENT)
    color *= FaceGradient();
#endif
#ifdef LIGHTING
    color.rgb = Lighting(color.rgb, normalize(vWorldNormal));
#endif
    if (uFogParams.z > 0.5) {
        float f = uFogParams.y > uFogParams.x ? clamp((uFogParams.y - vViewDepth) / (uFogParams.y - uFogParams.x), 0.0, 1.0) : 1.0;
        color.rgb = mix(uFogColor, color.rgb, f);
    }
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
