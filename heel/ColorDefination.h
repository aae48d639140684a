// Colour packs of a runner level: groups of shared materials that cycle through authored colour
// variations (and the fog colour) each time a gem is taken. Data assets, shared by every level naming them.
//   { "type": "Heel.ColorDefination", "groups": [ { "name": "Ground", "materials": ["Materials/Heel/Ground"],
//     "variation": [ { "colors": [ { "type": "_Color", "color": "#FF88AA" } ] } ] } ] }
#pragma once

#include "engine/core/Resources.h"
#include "engine/math/Color.h"
#include "engine/scene/SceneRendering.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class MaterialAsset;
}

namespace Heel {

// The material colour property a colour sets; the name is the property's. _Fog_Color sets the fog.
enum class COLOR_PARAM : int32_t {
    _Color = 0,
    _HColor = 1,
    _SColor = 2,
    _Tint = 3,
    _Color1_F = 4,
    _Color2_F = 5,
    _Color1_B = 6,
    _Color2_B = 7,
    _Color1_L = 8,
    _Color2_L = 9,
    _Color1_R = 10,
    _Color2_R = 11,
    _Color1_T = 12,
    _Color2_T = 13,
    _Color1_D = 14,
    _Color2_D = 15,
    _ColorTop = 16,
    _ColorMid = 17,
    _ColorBot = 18,
    _Fog_Color = 19,
};
const char* ColorParamName(COLOR_PARAM p);

struct ColorParam {
    COLOR_PARAM type = COLOR_PARAM::_Color;
    Engine::Color color;
    static void Bind(Engine::ClassBuilder<ColorParam>& b) {
        b.Field("type", &ColorParam::type).Field("color", &ColorParam::color);
    }
};

struct ColorParams {
    std::vector<ColorParam> colors;
    // Sets every colour on every material, in order.
    void Apply(const std::vector<std::shared_ptr<Engine::MaterialAsset>>& materials) const;
    static void Bind(Engine::ClassBuilder<ColorParams>& b) { b.Field("colors", &ColorParams::colors); }
};

struct ColorChangeGroup {
    std::string name;
    std::vector<std::shared_ptr<Engine::MaterialAsset>> materials;
    ColorParams defaultColor;
    std::vector<ColorParams> variation;
    int currentID = 0;

    // -1 keeps the current id; the id is clamped to the last variation, applied, then advanced.
    void TriggerColorChange(int index);
    void ResetDefault() { defaultColor.Apply(materials); }

    static void Bind(Engine::ClassBuilder<ColorChangeGroup>& b) {
        b.Field("name", &ColorChangeGroup::name).Field("materials", &ColorChangeGroup::materials);
        b.Field("defaultColor", &ColorChangeGroup::defaultColor).Field("variation", &ColorChangeGroup::variation);
        b.Field("currentID", &ColorChangeGroup::currentID);
    }
};

class ColorDefination : public Engine::Asset {
public:
    std::vector<ColorChangeGroup> groups;

    void TriggerColorChange(int index);
    void ResetColors();

    static void Bind(Engine::ClassBuilder<ColorDefination>& b) { b.Field("groups", &ColorDefination::groups); }
    static void RegisterNames();
};

} // namespace Heel
