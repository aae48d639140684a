/*
 * Fills a CollisionLayers with layer names and a collide-or-ignore matrix, from built-in defaults
 * or a JSON document. Load sets the defaults first, then runs Apply on a copy and keeps the copy
 * only if Apply succeeds. Both routes settle the names before the matrix, because ignored pairs
 * are looked up by name. The matrix starts with every pair colliding, and ignores are then taken
 * out of it.
 */
#include "engine/physics/scene/PhysicsLayers.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <array>
#include <string_view>
#include <utility>

namespace Engine::PhysicsLayers {

namespace {

// Layer numbers are part of saved scenes, so names only ever get added at the end.
constexpr std::array<std::string_view, 12> DEFAULT_NAMES = {
    "Default", "Ground", "Player", "Obstacle", "Pickup",         "Trigger",
    "Ragdoll", "UI",     "Rail",   "Pole",     "HorizontalPole", "Wall",
};

// Starting b at a visits each unordered pair once, a layer with itself included; this relies on
// SetCollides treating (a, b) and (b, a) alike.
void ResetMatrix(CollisionLayers& layers) {
    for (int32_t a = 0; a < CollisionLayers::COUNT; ++a)
        for (int32_t b = a; b < CollisionLayers::COUNT; ++b)
            layers.SetCollides(a, b, true);
}

// The loop includes the layer itself, so two colliders on it ignore each other too.
void IgnoreWithEveryLayer(CollisionLayers& layers, int32_t layer) {
    for (int32_t other = 0; other < CollisionLayers::COUNT; ++other)
        layers.SetCollides(layer, other, false);
}

} // namespace

void ApplyDefaults(CollisionLayers& layers) {
    for (int32_t i = 0; i < CollisionLayers::COUNT; ++i)
        layers.SetName(i, size_t(i) < DEFAULT_NAMES.size() ? std::string(DEFAULT_NAMES[size_t(i)]) : "");
    // Must come before the ignores below, which it would otherwise wipe out.
    ResetMatrix(layers);
    // The dead runner's bones must not shove her own (now inert) body around.
    layers.SetCollides(layers.NameToLayer("Ragdoll"), layers.NameToLayer("Player"), false);
    // Screen-space props only answer ray casts.
    IgnoreWithEveryLayer(layers, layers.NameToLayer("UI"));
}

// Returns false only before the first write to the layers. Later faults cost just the entry
// concerned, or the whole ignore list if that is not an array, and the result is still true.
bool Apply(const Json& document, const std::string& file, CollisionLayers& layers) {
    auto names = document.is_object() ? document.find("layers") : document.end();
    if (!document.is_object() || names == document.end() || !names->is_array()) {
        Log::Error(file, ": expected an object with a \"layers\" list; using the default layers");
        return false;
    }
    if (names->size() > size_t(CollisionLayers::COUNT))
        Log::Error(file, ": layers: ", names->size(), " names given, only ", CollisionLayers::COUNT,
                   " layers exist; the rest are ignored");
    for (int32_t i = 0; i < CollisionLayers::COUNT; ++i) {
        std::string name;
        if (size_t(i) < names->size()) {
            const Json& entry = (*names)[size_t(i)];
            if (entry.is_string())
                name = entry.get<std::string>();
            else
                Log::Error(file, ": layers[", i, "]: expected a name, got ", entry.dump(), "; left unnamed");
        }
        // Slots from i up still hold the names passed in, so only a match below i is a duplicate.
        // With the defaults loaded, "Player" at index 1 finds old slot 2 and is accepted.
        if (!name.empty() && layers.NameToLayer(name) >= 0 && layers.NameToLayer(name) < i) {
            Log::Error(file, ": layers[", i, "]: \"", name, "\" is already layer ", layers.NameToLayer(name),
                       "; left unnamed");
            name.clear();
        }
        layers.SetName(i, name);
    }
    if (layers.GetName(0).empty()) layers.SetName(0, "Default");
    // Also drops ignores already in the layers, so a file without "ignoreCollisions" makes every
    // pair collide.
    ResetMatrix(layers);

    auto ignores = document.find("ignoreCollisions");
    if (ignores == document.end()) return true;
    if (!ignores->is_array()) {
        Log::Error(file, ": ignoreCollisions: expected a list of layer pairs; every layer pair collides");
        return true;
    }
    for (size_t i = 0; i < ignores->size(); ++i) {
        const Json& pair = (*ignores)[i];
        std::string where = file + ": ignoreCollisions[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            Log::Error(where, ": expected two layer names, got ", pair.dump());
            continue;
        }
        std::string a = pair[0].get<std::string>(), b = pair[1].get<std::string>();
        int32_t la = layers.NameToLayer(a), lb = layers.NameToLayer(b);
        // "*" may fail the lookup, since it stands for every layer.
        if ((la < 0 && a != "*") || (lb < 0 && b != "*")) {
            Log::Error(where, ": unknown layer \"", la < 0 && a != "*" ? a : b, "\"");
            continue;
        }
        if (a == "*" && b == "*") {
            for (int32_t l = 0; l < CollisionLayers::COUNT; ++l)
                IgnoreWithEveryLayer(layers, l);
        } else if (a == "*" || b == "*") {
            // Uses the named side: with the default names, ["UI", "*"] gives la = 7, which then
            // ignores all layers.
            IgnoreWithEveryLayer(layers, a == "*" ? lb : la);
        } else {
            layers.SetCollides(la, lb, false);
        }
    }
    return true;
}

void Load(Resources& resources, const std::string& path, CollisionLayers& layers) {
    // Done first so that each early return below leaves complete layers.
    ApplyDefaults(layers);
    if (!resources.Exists(path, ".json")) {
        Log::Info("Physics: no layer file \"", path, ".json\"; using the default layers");
        return;
    }
    Json document;
    std::string error;
    if (!resources.ReadJson(path, ".json", document, error)) {
        Log::Error(error, "; using the default layers");
        return;
    }
    CollisionLayers loaded = layers;
    if (Apply(document, path + ".json", loaded)) layers = loaded;
}

} // namespace Engine::PhysicsLayers
