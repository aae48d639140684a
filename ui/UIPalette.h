// The UI kit's one palette: named colours in a data asset ("UI/Palette"), and the component that gives a
// graphic its colour from it by name, so every screen's look changes in one file.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/math/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Graphic;
}

struct PaletteEntry {
    std::string name;
    Engine::Color color = Engine::Color::White();

    static void Bind(Engine::ClassBuilder<PaletteEntry>& b) {
        b.Field("name", &PaletteEntry::name).Field("color", &PaletteEntry::color);
    }
};

class UIPalette : public Engine::Asset {
public:
    static constexpr const char* DEFAULT_PATH = "UI/Palette";

    std::vector<PaletteEntry> colors;

    // The colour of a name; false (out untouched) when the palette has none by that name.
    bool Find(const std::string& name, Engine::Color& out) const;
    // The shared default palette; null, logged once, when the content has none.
    static std::shared_ptr<UIPalette> Default();

    static void Bind(Engine::ClassBuilder<UIPalette>& b) { b.Field("colors", &UIPalette::colors); }
};

// Sets a graphic's colour (the one on this object when `target` is not set) from a palette name when it
// becomes enabled; alpha multiplies the palette's alpha. An unknown name is logged and the colour kept.
class PaletteColor : public Engine::Component {
public:
    std::shared_ptr<UIPalette> palette; // the default palette when not set
    std::string colour;
    float alpha = 1;
    Engine::Handle<Engine::Graphic> target;

    // Switches to another palette colour at once (a selected tab, a disabled state).
    void SetColour(const std::string& name);
    void Apply();
    void OnEnable() override { Apply(); }

    static void Bind(Engine::ClassBuilder<PaletteColor>& b);
};
