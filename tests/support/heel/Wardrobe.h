// What a dressed runner wears, read from the art on her model, next to what a set of catalogue art would
// look like: the skin by its skin tone and hair, the outfit by the materials of its chest part, the shoes by
// the name of their model.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/scene/SceneRendering.h"
#include "heel/Character.h"
#include "heel/ShopCharacter.h"

#include <ostream>
#include <set>
#include <string>

namespace TestSupport {

struct Worn {
    std::set<std::string> skin, outfit;
    std::string shoes; // the model on both feet, or "mixed"
    bool operator==(const Worn&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Worn& w) {
    out << "skin {";
    for (const std::string& m : w.skin)
        out << m << " ";
    out << "} outfit {";
    for (const std::string& m : w.outfit)
        out << m << " ";
    return out << "} shoes " << w.shoes;
}

// Material paths under a node that start with one of the prefixes.
inline void CollectMaterials(const Engine::SceneObject& o, std::initializer_list<std::string_view> prefixes,
                             std::set<std::string>& out) {
    if (o.IsDestroyPending()) return;
    if (auto* r = o.GetComponent<Engine::MeshRenderer>(); r && r->material)
        for (std::string_view p : prefixes)
            if (r->material->GetPath().starts_with(p)) out.insert(r->material->GetPath());
    for (const auto& child : o.GetChildren())
        CollectMaterials(*child, prefixes, out);
}

inline std::set<std::string> SkinLook(const Engine::SceneObject& model) {
    std::set<std::string> out;
    CollectMaterials(model, {"Materials/Heel/Skin/", "Materials/Heel/Hair/"}, out);
    return out;
}

inline std::set<std::string> Look(const Engine::SceneObject& part) {
    std::set<std::string> out;
    CollectMaterials(part, {""}, out);
    return out;
}

inline Worn WornBy(const Heel::Character& runner) {
    Worn w;
    Heel::ShopCharacter* model = runner.shopCharacter.Get();
    if (!model) return w;
    w.skin = SkinLook(model->GetSceneObject());
    if (Engine::SceneObject* chest = model->currentOutfit[0].Get()) w.outfit = Look(*chest);
    for (const auto& shoe : model->currentShoes) {
        std::string name = shoe.Get() ? shoe->GetName() : "";
        w.shoes = w.shoes.empty() || w.shoes == name ? name : "mixed";
    }
    return w;
}

// The look of the catalogue art at these paths, from fresh copies of their templates.
inline Worn WornFromArt(Engine::Runtime& rt, const std::string& skinPath, const std::string& outfitPath,
                        const std::string& shoeName) {
    Worn w;
    auto& res = rt.GetResources();
    if (auto skin = res.LoadTemplate(skinPath)) {
        Engine::SceneObject* copy = rt.Instantiate(*skin, nullptr);
        w.skin = SkinLook(*copy);
        rt.Destroy(copy);
    }
    if (auto outfit = res.LoadTemplate(outfitPath)) {
        Engine::SceneObject* copy = rt.Instantiate(*outfit, nullptr);
        if (Engine::SceneObject* chest = Heel::FindDescendant(*copy, Heel::OUTFIT_PARTS[0]))
            w.outfit = Look(*chest);
        rt.Destroy(copy);
    }
    w.shoes = shoeName;
    return w;
}

} // namespace TestSupport
