/*
 * Turns a colour name into a value and writes it to a graphic. PaletteColor::Apply uses the
 * component's own palette or fetches the default through the runtime's resources, asks Find for
 * the name and scales the alpha; if a step fails, the graphic keeps its colour.
 */
#include "ui/UIPalette.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"

bool UIPalette::Find(const std::string& name, Engine::Color& out) const {
    for (const PaletteEntry& e : colors)
        if (e.name == name) {
            out = e.color;
            return true;
        }
    return false;
}

std::shared_ptr<UIPalette> UIPalette::Default() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return nullptr;
    Engine::Resources& resources = rt->GetResources();
    if (!resources.Exists(DEFAULT_PATH, ".json")) {
        static bool warned = false; // once per process: every label would repeat it
        if (!warned) Engine::Log::Warning("[UI] No palette at ", DEFAULT_PATH, "; authored colours are kept");
        warned = true;
        return nullptr;
    }
    return resources.Load<UIPalette>(DEFAULT_PATH);
}

void PaletteColor::SetColour(const std::string& name) {
    colour = name;
    Apply();
}

void PaletteColor::Apply() {
    if (colour.empty()) return;
    // The default is kept in the component's own field; while it is null, the next Apply asks
    // again.
    if (!palette) palette = UIPalette::Default();
    Engine::Graphic* g = target.Get() ? target.Get() : GetComponent<Engine::Graphic>();
    if (!palette || !g) return;
    Engine::Color c;
    if (!palette->Find(colour, c)) {
        Engine::Log::Warning("[UI] Palette has no colour '", colour, "' (", GetName(), ")");
        return;
    }
    // Starts from the palette's alpha, so repeated calls do not compound: 0.8 in the palette with
    // alpha 0.5 gives 0.4 each time.
    c.a *= alpha;
    g->color = c;
}

void PaletteColor::Bind(Engine::ClassBuilder<PaletteColor>& b) {
    b.Field("palette", &PaletteColor::palette).Field("colour", &PaletteColor::colour);
    b.Field("alpha", &PaletteColor::alpha).Field("target", &PaletteColor::target);
    b.Method("SetColour", &PaletteColor::SetColour);
}
