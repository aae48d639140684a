// The dressed runner model: wears the active heel item's shoes and the active outfit, hands the runner
// its animation controller, heel stacks and left hand, and turns into a ragdoll when she dies.
// Models that come without these parts (a plain visual skin) are rigged by bone names when dressed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/scene/SceneRendering.h"

#include <array>
#include <memory>
#include <vector>

namespace Engine {
class Animator;
class MaterialAsset;
class RagdollController;
} // namespace Engine

namespace Heel {

class HeelObject;
struct ShopItemData;

class ShopCharacter : public Engine::Component {
public:
    // The runner's animation controller, for models that bring none.
    static constexpr const char* ANIMATOR_CONTROLLER = "Animation/HeelCharacter";
    static constexpr float RAGDOLL_BONE_RADIUS = 0.08f;

    struct RagdollNode {
        Engine::Handle<Engine::SceneObject> baseTransform;
        Engine::Handle<Engine::SceneObject> ragdollTransform;
        static void Bind(Engine::ClassBuilder<RagdollNode>& b) {
            b.Field("baseTransform", &RagdollNode::baseTransform).Field("ragdollTransform", &RagdollNode::ragdollTransform);
        }
    };

    std::vector<RagdollNode> ragdollNodes;
    Engine::Handle<Engine::SceneObject> ragdollBoneRoot, normalBoneRoot;
    Engine::Handle<Engine::Animator> animator;
    std::array<Engine::Handle<HeelObject>, 2> heelObjects;
    std::array<Engine::Handle<Engine::SceneObject>, 2> ragdollHeelDummies;
    Engine::Handle<Engine::SceneObject> leftHand;
    std::shared_ptr<Engine::MaterialAsset> outfitMat;
    std::array<Engine::Handle<Engine::SceneObject>, 2> shoesDisplay, ragdollShoesDisplay;
    std::array<Engine::Handle<Engine::SceneObject>, 2> currentShoes;
    std::array<Engine::Handle<Engine::SceneObject>, 2> currentOutfit;  // chest and hips parts worn

    // Finds or makes what the runner needs on this model (idempotent).
    void Rig();
    void UpdateShoes();
    void UpdateOutfit();
    void EnableRagdoll();
    void SyncAllNodesTransform();
    static void SyncTransform(Engine::SceneObject* source, Engine::SceneObject* target);

    void OnStart() override;
    static void Bind(Engine::ClassBuilder<ShopCharacter>& b);

private:
    Engine::Routine DressWhenShopReady();
    void BuildRagdoll();
    bool rigged = false;
};

// Replaces the two shoe models under their holders with the shoe of the active heel item.
void DressShoes(std::array<Engine::Handle<Engine::SceneObject>, 2>& holders,
                std::array<Engine::Handle<Engine::SceneObject>, 2>& current);
// Outfit parts by name in an outfit model, and the bone of the skin each one is worn on.
inline constexpr const char* OUTFIT_PARTS[2] = {"ChestPart", "HipsPart"};
inline constexpr const char* OUTFIT_BONES[2] = {"Chest", "Hips"};
// Dresses a model in the active outfit: an outfit model's parts go onto their bones (replacing the
// parts worn before); an outfit that is an image becomes the main texture of `material`. `wear` names
// another item than the active one (a shop preview).
void DressOutfit(Engine::SceneObject& model, const std::shared_ptr<Engine::MaterialAsset>& material,
                 std::array<Engine::Handle<Engine::SceneObject>, 2>& current, const ShopItemData* wear = nullptr);
// Depth-first search for a descendant by name.
Engine::SceneObject* FindDescendant(Engine::SceneObject& root, const std::string& name);

// A display model of the home screen: wears the active shoes and outfit only.
class HomeSceneCharacter : public Engine::Component {
public:
    std::array<Engine::Handle<Engine::SceneObject>, 2> shoesDisplay, currentShoes;
    std::shared_ptr<Engine::MaterialAsset> outfitMat;
    std::array<Engine::Handle<Engine::SceneObject>, 2> currentOutfit;

    void UpdateShoes() { DressShoes(shoesDisplay, currentShoes); }
    void UpdateOutfit() { DressOutfit(GetSceneObject(), outfitMat, currentOutfit); }
    void OnStart() override;
    static void Bind(Engine::ClassBuilder<HomeSceneCharacter>& b);

private:
    Engine::Routine DressWhenShopReady();
};

class Character;

// Sits on the animated model and passes its animation events on to the runner.
class CharacterAnimationProxy : public Engine::Component {
public:
    void OnStart() override;
    void EndStomp();
    void SpawnShockwave();
    void SetHeightDiffWhenKneel();
    static void Bind(Engine::ClassBuilder<CharacterAnimationProxy>& b);

private:
    Engine::Handle<Character> character;
};

} // namespace Heel
