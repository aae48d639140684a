// Materials: a shader, named colour and float properties, a main texture and blend state.
// Game code recolours materials by property name ("_Color", "_ColorTop", ...); shaders read the names they
// know.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class Texture;

enum class ShaderKind : int32_t {
    LIT = 0,           // directional light + hemisphere ambient, per pixel; _Color, _HColor, _SColor, _Tint
    UNLIT = 1,         // _Color × texture
    VERTEX_COLOR = 2,  // lit, vertex colours × _Color
    GRADIENT = 3,      // vertical _ColorBot → _ColorMid → _ColorTop, unlit (sky, backgrounds)
    FACE_GRADIENT = 4, // lit; each face direction has its own two-colour gradient (_Color1_F/_Color2_F ...)
    SPRITE = 5,        // unlit, texture × _Color × vertex colour, for world-space sprites
};

enum class BlendMode : int32_t {
    OPAQUE = 0,
    ALPHA = 1,         // straight alpha, drawn after the opaque pass, back to front
    PREMULTIPLIED = 2, // colour already multiplied by alpha
    ADDITIVE = 3,
};

enum class CullMode : int32_t { BACK = 0, FRONT = 1, OFF = 2 };

// Interned property name: comparing ids is cheaper than comparing strings in the draw loop.
using PropertyId = int32_t;

class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::LIT, std::string name = {});

    static std::shared_ptr<Material> Make(ShaderKind shader, std::string name = {}) {
        return std::make_shared<Material>(shader, std::move(name));
    }
    // Same id for the same name, for the life of the process.
    static PropertyId PropertyToId(std::string_view name);
    static const std::string& PropertyName(PropertyId id);

    // A separate copy with a new identity; the per-object instance of a shared material.
    std::shared_ptr<Material> Clone() const;

    const std::string& Name() const { return name; }
    ShaderKind Shader() const { return shader; }
    void SetShader(ShaderKind kind) { shader = kind; }
    // Unique per material object; the renderer sorts by it.
    uint32_t Id() const { return id; }

    // Colour properties by name. Names no shader knows are kept (so a later shader change can use them).
    void SetColor(std::string_view name, Color value) { SetColor(PropertyToId(name), value); }
    void SetColor(PropertyId prop, Color value);
    Color GetColor(std::string_view name, Color fallback = Color::White()) const {
        return GetColor(PropertyToId(name), fallback);
    }
    Color GetColor(PropertyId prop, Color fallback = Color::White()) const;
    bool HasColor(std::string_view name) const { return HasColor(PropertyToId(name)); }
    bool HasColor(PropertyId prop) const;
    // Main colour, "_Color".
    Color MainColor() const;
    void SetMainColor(Color value);

    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToId(name), value); }
    void SetFloat(PropertyId prop, float value);
    float GetFloat(std::string_view name, float fallback = 0.0f) const {
        return GetFloat(PropertyToId(name), fallback);
    }
    float GetFloat(PropertyId prop, float fallback = 0.0f) const;

    // Main texture with its uv offset and scale (uv' = uv × scale + offset).
    void SetMainTexture(std::shared_ptr<Texture> texture) { mainTexture = std::move(texture); }
    const std::shared_ptr<Texture>& MainTexture() const { return mainTexture; }
    Vector2 textureOffset = Vector2::Zero();
    Vector2 textureScale = Vector2::One();

    BlendMode blend = BlendMode::OPAQUE;
    CullMode cull = CullMode::BACK;
    bool depthWrite = true;
    bool depthTest = true;
    // Receives scene fog (sky backgrounds usually turn it off).
    bool receiveFog = true;
    // Draw order: lower first; transparent materials draw after every opaque one whatever their queue.
    int32_t renderQueue = 2000;

    bool IsTransparent() const { return blend != BlendMode::OPAQUE; }

    const std::vector<std::pair<PropertyId, Color>>& Colors() const { return colors; }
    const std::vector<std::pair<PropertyId, float>>& Floats() const { return floats; }

private:
    std::string name;
    ShaderKind shader;
    uint32_t id;
    std::vector<std::pair<PropertyId, Color>> colors;
    std::vector<std::pair<PropertyId, float>> floats;
    std::shared_ptr<Texture> mainTexture;
};

// A renderer's material: shared between objects until one asks for its own instance, which is then cloned
// once (copy on write) and kept; the shared original is left untouched.
class MaterialSlot {
public:
    MaterialSlot() = default;
    explicit MaterialSlot(std::shared_ptr<Material> shared_) : current(std::move(shared_)) {}

    // The material drawn, shared or instance.
    const std::shared_ptr<Material>& Get() const { return current; }
    // Replaces what is drawn by a shared material and forgets any instance.
    void SetShared(std::shared_ptr<Material> shared_) {
        current = std::move(shared_);
        instanced = false;
    }
    // This object's own copy, cloned on first use.
    Material& Instance();
    bool HasInstance() const { return instanced; }

private:
    std::shared_ptr<Material> current;
    bool instanced = false;
};

} // namespace Engine
