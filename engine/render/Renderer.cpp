// Draw-list rendering, UI batch drawing and frame read-back.
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlApi.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

namespace Engine {

namespace {

// Turns a draw list and a UI batch into OpenGL calls and reads the finished pixels back. Create
// builds the plain lit program, the UI program and the UI buffers; the other mesh programs are
// built when a draw first needs them. Render culls the items, splits each visible one into at most
// two draws, sorts those and issues them, skipping state that is already set. RenderUi is meant to
// follow it, since it draws over the target without clearing. The GL names live in State, which
// belongs to the context Create found current, so every call needs that context.
enum class Uniform : int32_t {
    MODEL_VIEW_PROJECTION = 0,
    VIEW_DEPTH_ROW,
    WORLD_HEIGHT_ROW,
    NORMAL_MATRIX,
    TEX_ST,
    MAIN_TEX,
    BASE_COLOR,
    LIGHT_DIRECTION,
    LIGHT_COLOR,
    AMBIENT_MID,
    AMBIENT_SLOPE,
    FOG_COLOR,
    FOG_PARAMS,
    GRADIENT_TOP,
    GRADIENT_MID,
    GRADIENT_BOTTOM,
    GRADIENT_PARAMS,
    GRADIENT_WORLD,
    FACE_COLOR_1,
    FACE_COLOR_2,
    OBJECT_BOUNDS,
    COUNT
};

constexpr const char* UNIFORM_NAMES[] = {
    "uModelViewProjection", "uViewDepthRow",   "uWorldHeightRow",
    "uNormalMatrix",        "uTexST",          "uMainTex",
    "uBaseColor",           "uLightDirection", "uLightColor",
    "uAmbientMid",          "uAmbientSlope",   "uFogColor",
    "uFogParams",           "uGradientTop",    "uGradientMid",
    "uGradientBottom",      "uGradientParams", "uGradientWorld",
    "uFaceColor1",          "uFaceColor2",     "uObjectBounds",
};
// Checks the count only. The order must match Uniform too, because BuildMeshProgram pairs names
// and locations by index: two swapped names would compile and send values to the wrong uniforms.
static_assert(std::size(UNIFORM_NAMES) == size_t(Uniform::COUNT));

// Per ShaderKind: its name and the inputs it needs (see the vertex shader).
constexpr const char* SHADER_DEFINES[] = {
    "#define SHADER_LIT\n#define LIGHTING\n",
    "#define SHADER_UNLIT\n",
    "#define SHADER_VERTEX_COLOR\n#define LIGHTING\n#define VERTEX_COLORS\n",
    "#define SHADER_GRADIENT\n#define OBJECT_SPACE\n#define WORLD_HEIGHT\n",
    "#define SHADER_FACE_GRADIENT\n#define LIGHTING\n#define OBJECT_SPACE\n",
    "#define SHADER_SPRITE\n#define VERTEX_COLORS\n",
};
// The numeric value of a ShaderKind is its index into this table, so a new kind needs its entry at
// the same position.
constexpr size_t SHADER_COUNT = std::size(SHADER_DEFINES);

// Has to name the same kinds whose defines contain LIGHTING. Render splits off flat triangles only
// for these; the other kinds draw their whole mesh with one program.
bool UsesLighting(ShaderKind kind) {
    return kind == ShaderKind::LIT || kind == ShaderKind::VERTEX_COLOR || kind == ShaderKind::FACE_GRADIENT;
}

// Each shader in twelve variants: with or without the main texture, flat (lit per vertex) or not, and
// without fog, fogged per pixel or (flat only) per vertex. Shaders without lighting have no flat variant.
constexpr size_t VARIANT_TEXTURED = 1, VARIANT_FLAT = 2, VARIANT_FOG_STEP = 4, VARIANT_COUNT = 12;

// The values take part in the arithmetic of ProgramIndex and are recovered by division in
// BuildMeshProgram, so they must stay 0 to 2.
enum class FogMode : int32_t { NONE = 0, PIXEL = 1, VERTEX = 2 };

// Opaque draws go near to far in bands of log2(squared distance) × this: each band about a fifth deeper
// than the one before.
constexpr float DEPTH_BAND_SCALE = 2.0f;
// Six kinds of twelve variants give 72 slots, which fits the 16-bit program field of Draw.
constexpr size_t PROGRAM_COUNT = SHADER_COUNT * VARIANT_COUNT;

// Packs the choice into one number that BuildMeshProgram takes apart again. Kind 2, textured,
// flat, fogged per pixel: 2 × 12 + 1 × 4 + 1 + 2 = 31; back again, 31 / 12 = 2 and 31 % 12 = 7,
// whose low two bits are both set and whose 7 / 4 = 1 is PIXEL.
size_t ProgramIndex(ShaderKind kind, bool textured, bool flat, FogMode fog) {
    return size_t(kind) * VARIANT_COUNT + size_t(fog) * VARIANT_FOG_STEP + (textured ? VARIANT_TEXTURED : 0) +
           (flat ? VARIANT_FLAT : 0);
}

// Material property names the built-in shaders read.
struct Properties {
    PropertyId color = Material::PropertyToId("_Color");
    PropertyId tint = Material::PropertyToId("_Tint");
    PropertyId hColor = Material::PropertyToId("_HColor");
    PropertyId sColor = Material::PropertyToId("_SColor");
    PropertyId colorTop = Material::PropertyToId("_ColorTop");
    PropertyId colorMid = Material::PropertyToId("_ColorMid");
    PropertyId colorBot = Material::PropertyToId("_ColorBot");
    PropertyId gradientBottom = Material::PropertyToId("_GradientBottom");
    PropertyId gradientTop = Material::PropertyToId("_GradientTop");
    PropertyId gradientMid = Material::PropertyToId("_GradientMid");
    PropertyId gradientWorld = Material::PropertyToId("_GradientWorld");
    // Filled in the order F, B, L, R, T, D, which is also the order of the six colours Render
    // uploads, so the shader's face numbering depends on it.
    std::array<PropertyId, 6> face1, face2;
    Properties() {
        const char* faces[] = {"F", "B", "L", "R", "T", "D"};
        for (size_t i = 0; i < 6; ++i) {
            face1[i] = Material::PropertyToId(std::string("_Color1_") + faces[i]);
            face2[i] = Material::PropertyToId(std::string("_Color2_") + faces[i]);
        }
    }
};

// The ids are looked up on the first call, not during static initialisation, so they do not depend
// on the order in which other globals are set up.
const Properties& Props() {
    static const Properties p;
    return p;
}

// Returns a shader name the caller must delete, or 0 after logging the error. `what` is only a
// label for the log.
uint32_t Compile(GLenum type, const std::string& source, const char* what) {
    uint32_t shader = Gl::CreateShader(type);
    const char* text = source.c_str();
    Gl::ShaderSource(shader, 1, &text, nullptr);
    Gl::CompileShader(shader);
    GLint ok = 0;
    Gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled so that it is a valid string even if the driver writes nothing; a log longer
        // than the buffer is cut short.
        char log[2048] = {};
        Gl::GetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::Error("Shader ", what, " does not compile: ", log);
        Gl::DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns a program the caller owns, or 0. Both stages are compiled before either result is
// checked, so errors in both reach the log in one run.
uint32_t Link(const std::string& vertex, const std::string& fragment, const char* what) {
    uint32_t vs = Compile(GL_VERTEX_SHADER, vertex, what);
    uint32_t fs = Compile(GL_FRAGMENT_SHADER, fragment, what);
    if (!vs || !fs) {
        if (vs) Gl::DeleteShader(vs);
        if (fs) Gl::DeleteShader(fs);
        return 0;
    }
    uint32_t program = Gl::CreateProgram();
    Gl::AttachShader(program, vs);
    Gl::AttachShader(program, fs);
    Gl::LinkProgram(program);
    // An attached shader is only marked here; GL frees it together with the program. Neither
    // outcome of the link below has to clean up the shaders.
    Gl::DeleteShader(vs);
    Gl::DeleteShader(fs);
    GLint ok = 0;
    Gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        Gl::GetProgramInfoLog(program, sizeof(log), nullptr, log);
        Log::Error("Shader ", what, " does not link: ", log);
        Gl::DeleteProgram(program);
        return 0;
    }
    return program;
}

// Keeps the position and size of `world` but replaces its rotation with the camera's. The size is
// the length of each transformed axis, so a matrix that turns by 90° and scales by (2, 3, 1) still
// yields (2, 3, 1). Lengths have no sign: a mirrored axis comes out unmirrored.
Matrix4x4 BillboardMatrix(const Matrix4x4& world, Quaternion cameraRotation) {
    Vector3 scale(world.MultiplyVector(Vector3::Right()).Magnitude(),
                  world.MultiplyVector(Vector3::Up()).Magnitude(),
                  world.MultiplyVector(Vector3::Forward()).Magnitude());
    return Matrix4x4::TRS(world.MultiplyPoint3x4(Vector3::Zero()), cameraRotation, scale);
}

// A location of -1 means the linked program does not use that uniform.
void SetColor(GLint location, Color c) {
    if (location >= 0) Gl::Uniform4f(location, c.r, c.g, c.b, c.a);
}

} // namespace

// Everything the renderer owns on the GL side. Programs are built lazily and stay until
// destruction, and a failed build is remembered so that it is not repeated for every draw.
struct Renderer::State {
    struct Program {
        uint32_t id = 0;
        std::array<GLint, size_t(Uniform::COUNT)> uniforms{};
        // Starts at 0 while the frame counter is at least 1 during Render, so a newly built
        // program receives the frame's values on its first use.
        uint64_t frameStamp = 0; // frame whose camera and environment it last received
        bool failed = false;     // tried and did not build
        GLint Loc(Uniform u) const { return uniforms[size_t(u)]; }
    };
    std::array<Program, PROGRAM_COUNT> meshPrograms; // by ProgramIndex
    uint32_t uiProgram = 0;
    GLint uiScreenSize = -1, uiTexture = -1, uiPremultiplied = -1;
    uint32_t uiVao = 0, uiVbo = 0, uiIbo = 0;
    // Bound wherever a material or UI command has no texture, so the sampler has something to
    // read.
    std::shared_ptr<Texture> white = Texture::White();
    uint64_t frame = 0;
    // The context generation the names below and above were made in; the destructor compares it
    // before deleting anything.
    uint32_t context = 0;
    uint32_t samplesQuery = 0; // made on first use (CountShadedPixels)

    // Compiles and links mesh program `index` (see ProgramIndex) unless it was tried before; false when it
    // does not build (logged once; its draws are skipped).
    bool BuildMeshProgram(size_t index) {
        Program& p = meshPrograms[index];
        if (p.id || p.failed) return p.id != 0;
        // Undoes ProgramIndex: the quotient is the shader kind, the remainder the variant.
        size_t k = index / VARIANT_COUNT, v = index % VARIANT_COUNT;
        // GLSL wants #version ahead of everything but comments and white space, so the defines go
        // between it and the shared source. Both stages get the same defines, which keeps their
        // inputs and outputs in step.
        std::string defines = std::string("#version 330 core\n") + SHADER_DEFINES[k];
        if (v & VARIANT_TEXTURED) defines += "#define TEXTURED\n";
        if (v & VARIANT_FLAT) defines += "#define FLAT\n";
        FogMode fog = FogMode((v / VARIANT_FOG_STEP) % 3);
        if (fog == FogMode::PIXEL) defines += "#define FOG\n";
        if (fog == FogMode::VERTEX) defines += "#define VERTEX_FOG\n";
        // The + 8 skips the characters of "#define ", so the label in the log starts with the
        // shader's own name.
        uint32_t id = Link(defines + RenderDetail::MESH_VERTEX_SOURCE,
                           defines + RenderDetail::MESH_FRAGMENT_SOURCE, SHADER_DEFINES[k] + 8);
        if (!id) {
            p.failed = true;
            return false;
        }
        p.id = id;
        // Names that this variant does not use, or that the compiler removed, give -1. Render
        // tests for that, or relies on GL ignoring uploads to -1.
        for (size_t u = 0; u < size_t(Uniform::COUNT); ++u)
            p.uniforms[u] = Gl::GetUniformLocation(id, UNIFORM_NAMES[u]);
        // glUniform acts on the program in use, so it must be bound first. The sampler is pointed
        // at texture unit 0, the one Render makes active. The program stays bound on return.
        Gl::UseProgram(id);
        if (p.Loc(Uniform::MAIN_TEX) >= 0) Gl::Uniform1i(p.Loc(Uniform::MAIN_TEX), 0);
        return true;
    }

    ~State() {
        // The names died with their context. Deleting them in a later one could destroy unrelated
        // objects that were given the same numbers.
        if (!Gl::IsAlive(context)) return;
        for (Program& p : meshPrograms)
            if (p.id) Gl::DeleteProgram(p.id);
        if (uiProgram) Gl::DeleteProgram(uiProgram);
        if (samplesQuery) Gl::DeleteQueries(1, &samplesQuery);
        // Names still at 0, as after a Create that stopped early, are ignored by GL.
        Gl::DeleteBuffers(1, &uiVbo);
        Gl::DeleteBuffers(1, &uiIbo);
        Gl::DeleteVertexArrays(1, &uiVao);
    }
};

Renderer::Renderer() : state(std::make_unique<State>()) {}
// Defined here because the unique_ptr needs the complete State to delete it, and the header only
// declares that type.
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::Create() {
    if (Gl::ContextGeneration() == 0 || !Gl::IsAlive(Gl::ContextGeneration())) {
        Log::Error("Renderer needs a window with a current OpenGL context");
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    State& s = *r->state;
    // Set before the first program is built, so that on an early return the State destructor finds
    // a live context and deletes what was made so far.
    s.context = Gl::ContextGeneration();
    const std::string header = "#version 330 core\n";
    // The plain lit shader proves the mesh shaders build on this context; the other variants are built when
    // first drawn, since every program costs the software driver memory and start-up time.
    if (!s.BuildMeshProgram(ProgramIndex(ShaderKind::LIT, false, false, FogMode::PIXEL))) return nullptr;
    s.uiProgram =
        Link(header + RenderDetail::UI_VERTEX_SOURCE, header + RenderDetail::UI_FRAGMENT_SOURCE, "UI");
    if (!s.uiProgram) return nullptr;
    s.uiScreenSize = Gl::GetUniformLocation(s.uiProgram, "uScreenSize");
    s.uiTexture = Gl::GetUniformLocation(s.uiProgram, "uTexture");
    s.uiPremultiplied = Gl::GetUniformLocation(s.uiProgram, "uTexturePremultiplied");
    Gl::UseProgram(s.uiProgram);
    Gl::Uniform1i(s.uiTexture, 0);

    Gl::GenVertexArrays(1, &s.uiVao);
    Gl::GenBuffers(1, &s.uiVbo);
    Gl::GenBuffers(1, &s.uiIbo);
    // The vertex array must be bound before the calls below: it records the attribute layout, the
    // vertex buffer each attribute reads and the index buffer binding. RenderUi then gets all of
    // it back with one bind.
    Gl::BindVertexArray(s.uiVao);
    Gl::BindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    Gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
    const GLsizei stride = sizeof(UiVertex);
    Gl::EnableVertexAttribArray(0);
    // Attributes 0, 1 and 2 are position, uv and colour, with 2, 2 and 4 floats. The numbers must
    // agree with the UI vertex shader's inputs, the sizes with UiVertex.
    Gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    Gl::EnableVertexAttribArray(1);
    Gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    Gl::EnableVertexAttribArray(2);
    Gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    // Unbound so that a later index buffer bind elsewhere does not change this vertex array.
    Gl::BindVertexArray(0);
    Gl::UseProgram(0);
    return r;
}

void Renderer::Render(const Camera& cameraIn, const DrawList& list, FrameTarget target) {
    State& s = *state;
    // Reset before the early return below, so Stats never shows figures of an older frame.
    stats = RenderStats();
    // Makes the stamp of every program stale, so each uploads the light direction and fog colour
    // again when first used in this frame.
    ++s.frame;
    // A copy, because the target's size has to replace the one in the caller's camera before the
    // viewport and the matrices are worked out.
    Camera camera = cameraIn;
    camera.targetWidth = target.width;
    camera.targetHeight = target.height;

    Gl::BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    Vector4 rect = camera.PixelRect();
    GLint vx = GLint(std::lround(rect.x)), vy = GLint(std::lround(rect.y));
    GLsizei vw = GLsizei(std::lround(rect.z)), vh = GLsizei(std::lround(rect.w));
    // With an empty viewport the target is not even cleared, and the stats stay at their defaults.
    if (vw <= 0 || vh <= 0) return;
    Gl::Viewport(vx, vy, vw, vh);
    // Clears stay inside the camera's viewport; a whole-target clear goes without the scissor, which lets
    // the software rasteriser clear tiles wholesale.
    bool partial = vx > 0 || vy > 0 || vw < target.width || vh < target.height;
    if (partial) {
        // glClear ignores the viewport but obeys the scissor, so this is what confines it.
        Gl::Enable(GL_SCISSOR_TEST);
        Gl::Scissor(vx, vy, vw, vh);
    } else {
        Gl::Disable(GL_SCISSOR_TEST);
    }
    // glClear obeys the write masks too: with depth writes left off, the old depth would survive
    // the clear.
    Gl::DepthMask(GL_TRUE);
    Gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (camera.clearMode == ClearMode::SOLID_COLOR) {
        Color c = camera.clearColor;
        Gl::ClearColor(c.r, c.g, c.b, c.a);
        Gl::ClearDepth(1.0);
        Gl::ClearStencil(0);
        Gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else if (camera.clearMode == ClearMode::DEPTH_ONLY) {
        Gl::ClearDepth(1.0);
        Gl::ClearStencil(0);
        Gl::Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // Triangles are already clipped to the viewport, so the draws do not need the scissor.
    Gl::Disable(GL_SCISSOR_TEST);

    // Culling: layer mask, empty meshes, then the frustum. Every visible item becomes one or two draws: its
    // flat triangles lit per vertex, the others per pixel (see ShaderSources.cpp).
    const std::vector<DrawItem>& items = list.Items();
    stats.submitted = int(items.size());
    Matrix4x4 view = camera.ViewMatrix();
    // Matrices are indexed [column][row], so a fixed second index of 2 picks out the third row.
    // Its dot product with (x, y, z, 1) is the view depth of a world-space point.
    Vector4 viewDepthRow(view.m[0][2], view.m[1][2], view.m[2][2], view.m[3][2]);
    const Fog& fog = environment.fog;
    // The unfogged share is clamp(depth × scale + offset): 1 before the start, 0 past the end. A draw whose
    // bounds end before the start is left exactly as it is by the fog, so it is drawn without it; flat
    // triangles of one colour wholly inside the ramp or past it are fogged per vertex (see ShaderSources).
    float fogRange = fog.end - fog.start;
    // With a start of 10 and an end of 60 the scale is -0.02 and the offset 1.2: depth 10 gives 1,
    // depth 35 gives 0.5 and depth 60 gives 0. An empty or reversed range gives a constant 1
    // instead of a division by zero.
    float fogScale = fogRange > 0 ? -1.0f / fogRange : 0.0f;
    float fogOffset = fogRange > 0 ? fog.end / fogRange : 1.0f;
    bool fogOn = fog.enabled && fogRange > 0;
    Frustum frustum = camera.GetFrustum();
    Vector3 eye = camera.position;
    draws.clear();
    // Indexed by position in the draw list, not by draw. Entries of culled items keep old values,
    // which is harmless because only visible items get draws and so take part in the sort.
    distances.resize(items.size());
    depthBands.resize(items.size());
    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        // The null tests must come first, since the later terms use the mesh. Masking the layer
        // with 31 keeps the shift within 32 bits, so layer 33 is tested as layer 1.
        bool visible = item.mesh && item.material && !item.mesh->Empty() &&
                       (camera.cullingMask & (1u << (uint32_t(item.layer) & 31u))) != 0 &&
                       frustum.Intersects(item.worldBounds);
        if (!visible) {
            ++stats.culled;
            continue;
        }
        // Measured to the centre of the bounds and left squared, as only the order matters.
        distances[i] = (item.worldBounds.center - eye).SqrMagnitude();
        // A distance of 8 gives 64, log2 of which is 6, so band 12. Band 13 starts at 2^6.5, a
        // distance of about 9.5. The lower limit keeps the logarithm finite for an item centred on
        // the camera.
        depthBands[i] = int32_t(std::floor(std::log2(std::max(distances[i], 1e-6f)) * DEPTH_BAND_SCALE));
        const Material& mat = *item.material;
        const RenderDetail::MeshGpu& gpu = item.mesh->Gpu();
        bool textured = mat.MainTexture() != nullptr;
        // Transparent meshes keep their triangle order, which blending depends on: they are split only when
        // all their triangles are flat (a box, a pane of water), which keeps the order as it is.
        bool splits = !mat.IsTransparent() || gpu.flatIndexCount == gpu.indexCount;
        // The index buffer holds the flat triangles first, so this count is also where the rest
        // begins. At 0 the whole mesh becomes one draw with the program that is not flat.
        int32_t flat = UsesLighting(mat.Shader()) && splits ? gpu.flatIndexCount : 0;
        FogMode fogMode = FogMode::NONE, flatFogMode = FogMode::NONE;
        if (fogOn && mat.receiveFog) {
            // The view matrix's third row gives the depth in front of the camera.
            Bounds::Span depth = item.worldBounds.SpanAlong(viewDepthRow);
            if (depth.high > fog.start) fogMode = flatFogMode = FogMode::PIXEL;
            // Fog worked out at the vertices is interpolated across the triangle, which is right
            // only where the clamp does not bend. With fog from 10 to 60, bounds at 20 to 40 or 70
            // to 90 qualify; 5 to 20 and 40 to 80 cross a bend and stay per pixel.
            bool linear = depth.low >= fog.start && (depth.high <= fog.end || depth.low >= fog.end);
            if (linear && mat.Shader() == ShaderKind::LIT && !textured) flatFogMode = FogMode::VERTEX;
        }
        if (flat > 0)
            draws.push_back({i, 0, flat, uint16_t(ProgramIndex(mat.Shader(), textured, true, flatFogMode))});
        // Skipped for a mesh whose triangles all went into the flat draw, so an item yields two
        // draws only when it has both sorts.
        if (gpu.indexCount > flat)
            draws.push_back({i, flat, gpu.indexCount - flat,
                             uint16_t(ProgramIndex(mat.Shader(), textured, false, fogMode))});
    }
    // Opaque first, grouped by shader and material to limit state changes; transparent after, far to near.
    std::sort(draws.begin(), draws.end(), [&](const Draw& da, const Draw& db) {
        // The keys run from strongest to weakest, and each is reached only when those before it
        // are equal. Where programs are compared, the XOR flips the flat bit: program 2 counts as
        // 0 and program 0 as 2, which puts the flat variant first.
        const DrawItem& a = items[da.item];
        const DrawItem& b = items[db.item];
        bool ta = a.material->IsTransparent(), tb = b.material->IsTransparent();
        if (ta != tb) return !ta;
        // Applies to transparent draws as well: a lower queue is drawn first even if it is nearer.
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        // Blending needs the far surfaces drawn first. Ties keep the order of the list, and the
        // two parts of one item the order of its index buffer.
        if (ta) {
            if (distances[da.item] != distances[db.item]) return distances[da.item] > distances[db.item];
            if (da.item != db.item) return da.item < db.item;
            return da.first < db.first;
        }
        // Near to far by bands of distance: the depth test then rejects hidden pixels before they are
        // shaded, which in the software rasteriser saves more than grouping a whole queue by shader would
        // (the runner's mid-level frame shades 5 % fewer pixels); within a band, draws stay grouped.
        if (depthBands[da.item] != depthBands[db.item]) return depthBands[da.item] < depthBands[db.item];
        // By shader; within one, the flat variant first: where its cheap pixels are in front, the depth test
        // rejects the per-pixel lit ones behind them.
        if (da.program != db.program) return (da.program ^ VARIANT_FLAT) < (db.program ^ VARIANT_FLAT);
        if (a.material != b.material) return a.material->Id() < b.material->Id();
        // Near to far within a material, for the same reason (a mesh switch is one VAO bind).
        if (distances[da.item] != distances[db.item]) return distances[da.item] < distances[db.item];
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        // Item and first index together are unique, so no two draws compare equal. std::sort is
        // not stable and could otherwise swap them from frame to frame.
        if (da.item != db.item) return da.item < db.item;
        return da.first < db.first;
    });

    Matrix4x4 viewProjection = camera.ProjectionMatrix() * view;
    Vector3 lightDir = environment.light.direction.Normalized();
    Color lightColor = environment.light.color * environment.light.intensity;
    // The sum of mid and slope is the sky colour, their difference the ground colour. Red values
    // of 0.45 and 0.3 give 0.375 and 0.075, so one factor from -1 to 1 blends between the two.
    Color ambientMid = (environment.ambientSky + environment.ambientGround) * 0.5f;
    Color ambientSlope = (environment.ambientSky + environment.ambientGround * -1.0f) * 0.5f;

    Gl::FrontFace(GL_CW); // left-handed: front faces wind clockwise on screen
    Gl::ActiveTexture(GL_TEXTURE0);
    // What was bound before this call is unknown, so the caches start out empty and the first draw
    // sets everything.
    const State::Program* program = nullptr;
    const Material* material = nullptr;
    const Mesh* mesh = nullptr;
    uint32_t boundTexture = 0;
    // Blend, cull and depth states as last set; -1 forces the first set.
    int blendState = -1, cullState = -1, depthWriteState = -1, depthTestState = -1;
    const Properties& P = Props();

    // One query spans the whole loop, so the result is a total for all draws and not a figure for
    // each.
    if (countShadedPixels) {
        if (!s.samplesQuery) Gl::GenQueries(1, &s.samplesQuery);
        Gl::BeginQuery(GL_SAMPLES_PASSED, s.samplesQuery);
    }
    for (const Draw& draw : draws) {
        const DrawItem& item = items[draw.item];
        const Material& mat = *item.material;
        State::Program& prog = s.meshPrograms[draw.program];
        bool programChanged = &prog != program;
        if (programChanged && !prog.id) {
            // A program that failed before returns false at once. `program` still names the one
            // really in use, so the next draw compares against the right state.
            if (!s.BuildMeshProgram(draw.program)) continue;
            mesh = nullptr; // building a program may leave other state bound
            material = nullptr;
        }
        if (programChanged) {
            program = &prog;
            Gl::UseProgram(prog.id);
            ++stats.programChanges;
            // Uniform values belong to the program, so after a switch even the same material has
            // to be uploaded again.
            material = nullptr;
            // Values that are the same for the whole frame go to each program once; they stay in
            // it when the loop switches away and back.
            if (prog.frameStamp != s.frame) {
                prog.frameStamp = s.frame;
                Gl::Uniform3f(prog.Loc(Uniform::LIGHT_DIRECTION), lightDir.x, lightDir.y, lightDir.z);
                Gl::Uniform3f(prog.Loc(Uniform::FOG_COLOR), fog.color.r, fog.color.g, fog.color.b);
            }
        }
        bool materialChanged = &mat != material;
        if (materialChanged) {
            material = &mat;
            ++stats.materialChanges;
            Color base = mat.GetColor(P.color) * mat.GetColor(P.tint);
            SetColor(prog.Loc(Uniform::BASE_COLOR), base);
            // Light and ambient are multiplied by the material's colours here, once per material
            // change, and not in the shader for every vertex or pixel.
            if (prog.Loc(Uniform::LIGHT_COLOR) >= 0) {
                Color h = mat.GetColor(P.hColor), sc = mat.GetColor(P.sColor);
                Color lit = lightColor * h, mid = ambientMid * sc, slope = ambientSlope * sc;
                Gl::Uniform3f(prog.Loc(Uniform::LIGHT_COLOR), lit.r, lit.g, lit.b);
                Gl::Uniform3f(prog.Loc(Uniform::AMBIENT_MID), mid.r, mid.g, mid.b);
                Gl::Uniform3f(prog.Loc(Uniform::AMBIENT_SLOPE), slope.r, slope.g, slope.b);
            }
            if (prog.Loc(Uniform::TEX_ST) >= 0)
                Gl::Uniform4f(prog.Loc(Uniform::TEX_ST), mat.textureScale.x, mat.textureScale.y,
                              mat.textureOffset.x, mat.textureOffset.y);
            if (prog.Loc(Uniform::FOG_PARAMS) >= 0)
                Gl::Uniform2f(prog.Loc(Uniform::FOG_PARAMS), fogScale, fogOffset);
            if (mat.Shader() == ShaderKind::GRADIENT) {
                SetColor(prog.Loc(Uniform::GRADIENT_TOP), mat.GetColor(P.colorTop));
                SetColor(prog.Loc(Uniform::GRADIENT_MID), mat.GetColor(P.colorMid));
                SetColor(prog.Loc(Uniform::GRADIENT_BOTTOM), mat.GetColor(P.colorBot, Color::Black()));
                Gl::Uniform1f(prog.Loc(Uniform::GRADIENT_WORLD), mat.GetFloat(P.gradientWorld));
            }
            if (mat.Shader() == ShaderKind::FACE_GRADIENT) {
                // Six faces of four floats. The copies below rely on Color storing r, g, b and a
                // one after another.
                std::array<float, 24> c1, c2;
                for (size_t f = 0; f < 6; ++f) {
                    // The first colour is the fallback for the second, so a face with only one
                    // colour set comes out plain.
                    Color a = mat.GetColor(P.face1[f]), b = mat.GetColor(P.face2[f], a);
                    std::copy_n(&a.r, 4, &c1[f * 4]);
                    std::copy_n(&b.r, 4, &c2[f * 4]);
                }
                Gl::Uniform4fv(prog.Loc(Uniform::FACE_COLOR_1), 6, c1.data());
                Gl::Uniform4fv(prog.Loc(Uniform::FACE_COLOR_2), 6, c2.data());
            }
            const Texture* tex = mat.MainTexture() ? mat.MainTexture().get() : s.white.get();
            uint32_t texId = tex->GpuId();
            // Compared by GL name, so different materials that share a texture do not bind it
            // again.
            if (texId != boundTexture) {
                Gl::BindTexture(GL_TEXTURE_2D, texId);
                boundTexture = texId;
            }
            int blend = int(mat.blend);
            if (blend != blendState) {
                blendState = blend;
                if (mat.blend == BlendMode::OPAQUE)
                    Gl::Disable(GL_BLEND);
                else
                    Gl::Enable(GL_BLEND);
                // The alpha channel gets its own factors so that the target's coverage is kept:
                // alpha 0.5 over an opaque pixel gives 0.5 + 1 × 0.5 = 1, where the colour factors
                // would give 0.25 + 0.5 = 0.75.
                if (mat.blend == BlendMode::ALPHA)
                    Gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                          GL_ONE_MINUS_SRC_ALPHA);
                else if (mat.blend == BlendMode::PREMULTIPLIED)
                    Gl::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                else if (mat.blend == BlendMode::ADDITIVE)
                    Gl::BlendFunc(GL_SRC_ALPHA, GL_ONE);
            }
            int cull = int(mat.cull);
            if (cull != cullState) {
                cullState = cull;
                if (mat.cull == CullMode::OFF)
                    Gl::Disable(GL_CULL_FACE);
                else {
                    Gl::Enable(GL_CULL_FACE);
                    Gl::CullFace(mat.cull == CullMode::BACK ? GL_BACK : GL_FRONT);
                }
            }
            if (int(mat.depthWrite) != depthWriteState) {
                depthWriteState = int(mat.depthWrite);
                Gl::DepthMask(mat.depthWrite ? GL_TRUE : GL_FALSE);
            }
            if (int(mat.depthTest) != depthTestState) {
                depthTestState = int(mat.depthTest);
                if (mat.depthTest) {
                    Gl::Enable(GL_DEPTH_TEST);
                    // "Or equal" lets a surface drawn again at the same depth show over the first.
                    Gl::DepthFunc(GL_LEQUAL);
                } else {
                    Gl::Disable(GL_DEPTH_TEST);
                }
            }
        }
        // A material change alone also gets here, because the gradient limits below mix material
        // values with mesh bounds. A program change counts as one, since it clears `material`.
        if (item.mesh != mesh || materialChanged) {
            bool meshChanged = item.mesh != mesh;
            mesh = item.mesh;
            if (meshChanged) {
                Gl::BindVertexArray(mesh->Gpu().vao);
                ++stats.meshChanges;
            }
            // Object-space extents feed the gradients; they depend on both the mesh and the material.
            const Bounds& lb = mesh->LocalBounds();
            Vector3 lo = lb.Min(), hi = lb.Max();
            if (prog.Loc(Uniform::OBJECT_BOUNDS) >= 0)
                Gl::Uniform4f(prog.Loc(Uniform::OBJECT_BOUNDS), lo.y, hi.y, lo.z, hi.z);
            if (mat.Shader() == ShaderKind::GRADIENT) {
                bool world = mat.GetFloat(P.gradientWorld) > 0.5f;
                // Without explicit limits the gradient spans heights 0 to 10 in world space, or
                // the mesh's own lowest to highest point in object space.
                float bottom = mat.GetFloat(P.gradientBottom, world ? 0.0f : lo.y);
                float top = mat.GetFloat(P.gradientTop, world ? 10.0f : hi.y);
                // The last component tells the shader whether a middle colour was set at all.
                Gl::Uniform4f(prog.Loc(Uniform::GRADIENT_PARAMS), bottom, top,
                              mat.GetFloat(P.gradientMid, 0.5f), mat.HasColor(P.colorMid) ? 1.0f : 0.0f);
            }
        }
        {
            // Worked out for each draw, as every item has its own matrix. A billboard is turned to
            // the camera here, so its stored rotation has no effect.
            Matrix4x4 world = item.billboard ? BillboardMatrix(item.world, camera.rotation) : item.world;
            Matrix4x4 mvp = viewProjection * world;
            Gl::UniformMatrix4fv(prog.Loc(Uniform::MODEL_VIEW_PROJECTION), 1, GL_FALSE, mvp.Data());
            if (prog.Loc(Uniform::VIEW_DEPTH_ROW) >= 0) {
                // Third row of view × world: view depth of an object-space point.
                const Vector4& r = viewDepthRow;
                // Each component is the view row times one column of `world`. Only the last adds
                // r.w, which takes the bottom row of `world` to be 0, 0, 0, 1.
                Vector4 depthRow(r.x * world.m[0][0] + r.y * world.m[0][1] + r.z * world.m[0][2],
                                 r.x * world.m[1][0] + r.y * world.m[1][1] + r.z * world.m[1][2],
                                 r.x * world.m[2][0] + r.y * world.m[2][1] + r.z * world.m[2][2],
                                 r.x * world.m[3][0] + r.y * world.m[3][1] + r.z * world.m[3][2] + r.w);
                Gl::Uniform4f(prog.Loc(Uniform::VIEW_DEPTH_ROW), depthRow.x, depthRow.y, depthRow.z,
                              depthRow.w);
            }
            // The second row of `world`: its dot product with an object-space point is that
            // point's world height.
            if (prog.Loc(Uniform::WORLD_HEIGHT_ROW) >= 0)
                Gl::Uniform4f(prog.Loc(Uniform::WORLD_HEIGHT_ROW), world.m[0][1], world.m[1][1],
                              world.m[2][1], world.m[3][1]);
            if (prog.Loc(Uniform::NORMAL_MATRIX) >= 0) {
                std::array<float, 9> normal = NormalMatrix(world);
                Gl::UniformMatrix3fv(prog.Loc(Uniform::NORMAL_MATRIX), 1, GL_FALSE, normal.data());
            }
        }
        // The last argument is a byte offset into the index buffer recorded by the bound vertex
        // array: first index 36 starts at byte 144.
        Gl::DrawElements(GL_TRIANGLES, draw.count, GL_UNSIGNED_INT,
                         reinterpret_cast<const void*>(uintptr_t(draw.first) * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += draw.count / 3;
    }
    // Unbinding keeps later index buffer binds out of the last mesh's vertex array. Depth writes
    // and blending go back to the state that following code can expect.
    Gl::BindVertexArray(0);
    Gl::DepthMask(GL_TRUE);
    Gl::Disable(GL_BLEND);
    if (countShadedPixels) {
        Gl::EndQuery(GL_SAMPLES_PASSED);
        GLuint samples = 0;
        // Asking for the result blocks until the GPU has finished the counted draws.
        Gl::GetQueryObjectuiv(s.samplesQuery, GL_QUERY_RESULT, &samples);
        stats.shadedPixels = int64_t(samples);
    }
}

void Renderer::RenderUi(const UiBatch& batch, FrameTarget target) {
    // Returns before touching any GL state.
    if (batch.Empty() || target.width <= 0 || target.height <= 0) return;
    State& s = *state;
    Gl::BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    Gl::Viewport(0, 0, target.width, target.height);
    Gl::Disable(GL_DEPTH_TEST);
    Gl::Disable(GL_CULL_FACE);
    Gl::DepthMask(GL_FALSE);
    Gl::Enable(GL_BLEND);
    // These factors expect colour already multiplied by alpha. The uniform set for each command
    // tells the shader whether its texture is stored that way.
    Gl::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Gl::UseProgram(s.uiProgram);
    Gl::Uniform2f(s.uiScreenSize, float(target.width), float(target.height));
    Gl::BindVertexArray(s.uiVao);
    Gl::BindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    // Fresh storage each frame: the driver need not wait for last frame's draws to finish with it.
    Gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.Vertices().size() * sizeof(UiVertex)),
                   batch.Vertices().data(), GL_STREAM_DRAW);
    // Goes into the index buffer recorded by the UI vertex array, so that array has to be bound
    // first.
    Gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch.Indices().size() * sizeof(uint32_t)),
                   batch.Indices().data(), GL_STREAM_DRAW);
    Gl::ActiveTexture(GL_TEXTURE0);
    for (const UiCommand& c : batch.Commands()) {
        if (c.indexCount == 0) continue;
        if (c.clipped) {
            // An empty clip hides the command. A negative size must not reach glScissor, which
            // would reject it and leave the previous rectangle in force.
            if (c.clip.width <= 0 || c.clip.height <= 0) continue;
            Gl::Enable(GL_SCISSOR_TEST);
            // Rounded outwards so that partly covered pixels are kept: x 10.4 with width 5.2 runs
            // from 10 to 16, six pixels. glScissor counts y from the bottom edge, and the clip is
            // passed on without flipping.
            GLint x0 = GLint(std::floor(c.clip.x)), y0 = GLint(std::floor(c.clip.y));
            GLint x1 = GLint(std::ceil(c.clip.x + c.clip.width)),
                  y1 = GLint(std::ceil(c.clip.y + c.clip.height));
            Gl::Scissor(x0, y0, x1 - x0, y1 - y0);
        } else {
            // Otherwise the clip of an earlier command would still apply.
            Gl::Disable(GL_SCISSOR_TEST);
        }
        const Texture* tex = c.texture ? c.texture : s.white.get();
        Gl::BindTexture(GL_TEXTURE_2D, tex->GpuId());
        Gl::Uniform1f(s.uiPremultiplied, tex->premultiplied ? 1.0f : 0.0f);
        Gl::DrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                         reinterpret_cast<const void*>(uintptr_t(c.firstIndex) * sizeof(uint32_t)));
    }
    // The last command may have left its clip on, which would cut off later drawing and clears.
    Gl::Disable(GL_SCISSOR_TEST);
    Gl::BindVertexArray(0);
    Gl::DepthMask(GL_TRUE);
    Gl::Disable(GL_BLEND);
}

Image Renderer::ReadPixels(FrameTarget target) {
    Image image(target.width, target.height);
    // A target without area gives an empty image and no GL calls.
    if (image.Empty()) return image;
    Gl::BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // For the window this is the back buffer, so read before the buffers are swapped; afterwards
    // its contents are undefined. An offscreen target is read from its first colour attachment.
    Gl::ReadBuffer(target.framebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    Gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    Gl::ReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    image.FlipVertically(); // GL reads bottom row first
    return image;
}

void Renderer::Finish() {
    Gl::Finish();
}

bool Renderer::SaveScreenshot(FrameTarget target, const std::string& path) {
    Image image = ReadPixels(target);
    // Only success is logged here. A file is written from whatever the target holds now, so the
    // frame must already have been drawn.
    if (!image.SavePng(path)) return false;
    Log::Info("Screenshot ", image.width, "x", image.height, " written to ", path);
    return true;
}

} // namespace Engine
