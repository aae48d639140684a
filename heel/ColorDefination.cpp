/*
 * Applies colour variations to groups of materials and to the scene fog. A trigger on the pack
 * reaches every group, and each group remembers which variation comes next, so groups with
 * different counts cycle independently.
 */
#include "heel/ColorDefination.h"

#include "engine/scene/SceneRendering.h"
#include "heel/HeelGameData.h"

namespace Heel {

namespace {
// The order must match the values of COLOR_PARAM, because the enum value is the index here, both
// for lookup and for registration.
constexpr const char* COLOR_PARAM_NAMES[] = {
    "_Color",    "_HColor",   "_SColor",   "_Tint",     "_Color1_F", "_Color2_F", "_Color1_B",
    "_Color2_B", "_Color1_L", "_Color2_L", "_Color1_R", "_Color2_R", "_Color1_T", "_Color2_T",
    "_Color1_D", "_Color2_D", "_ColorTop", "_ColorMid", "_ColorBot", "_Fog_Color",
};
constexpr int COLOR_PARAM_COUNT = int(sizeof(COLOR_PARAM_NAMES) / sizeof(COLOR_PARAM_NAMES[0]));
} // namespace

const char* ColorParamName(COLOR_PARAM p) {
    int i = int(p);
    return i >= 0 && i < COLOR_PARAM_COUNT ? COLOR_PARAM_NAMES[i] : "_Color";
}

void ColorParams::Apply(const std::vector<std::shared_ptr<Engine::MaterialAsset>>& materials) const {
    for (const auto& asset : materials) {
        if (!asset) continue;
        Engine::Material* m = asset->GetMaterial().get();
        for (const ColorParam& c : colors) {
            // Fog belongs to the scene, not to a material, so it is set even when the asset yields
            // no material.
            if (c.type == COLOR_PARAM::_Fog_Color) {
                if (HeelGameData::EnableFog()) Engine::RenderSettings::SetFogColor(c.color);
            } else if (m) {
                m->SetColor(ColorParamName(c.type), c.color);
            }
        }
    }
}

void ColorChangeGroup::TriggerColorChange(int index) {
    if (index != -1) currentID = index;
    int count = int(variation.size());
    // With three variations, index 7 becomes 2, is applied, and the next id wraps to 0. With no
    // variations the id becomes -1, and the return below also avoids a modulo by zero.
    if (currentID >= count) currentID = count - 1;
    if (currentID < 0) return;
    variation[size_t(currentID)].Apply(materials);
    currentID = (currentID + 1) % count;
}

void ColorDefination::TriggerColorChange(int index) {
    for (ColorChangeGroup& g : groups) g.TriggerColorChange(index);
}

void ColorDefination::ResetColors() {
    for (ColorChangeGroup& g : groups) g.ResetDefault();
}

void ColorDefination::RegisterNames() {
    std::vector<std::pair<const char*, COLOR_PARAM>> names;
    Engine::RegisterEnumNames<COLOR_PARAM>({});
    auto& table = Engine::EnumNames<COLOR_PARAM>::Table();
    for (int i = 0; i < COLOR_PARAM_COUNT; ++i) table.emplace_back(COLOR_PARAM_NAMES[i], COLOR_PARAM(i));
}

} // namespace Heel
