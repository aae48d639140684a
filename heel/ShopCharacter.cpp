/*
 * Dresses a character model with shoes and an outfit, and builds and runs the ragdoll that
 * replaces its animated skeleton. Rig prepares the model once: animator, event proxy, shoe
 * holders, heel stacks, hand, and last a hidden ragdoll copy of the bones. Dressing waits for the
 * shop data, then loads the active items and swaps them for the pieces worn before, which are kept
 * in handles. EnableRagdoll stops the animator, moves stacks and shoes to the copied bones and
 * hands over the current pose; SyncAllNodesTransform carries the ragdoll's pose back to the
 * visible skeleton.
 */
#include "heel/ShopCharacter.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/RagdollController.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneRendering.h"
#include "heel/Character.h"
#include "heel/HeelGameData.h"
#include "heel/HeelStack.h"

namespace Heel {

namespace {
// Index 0 is left and 1 is right, here and in every two-element array of this code. The mounts are
// preferred; the feet serve models that have none.
constexpr const char* HEEL_MOUNTS[2] = {"LeftHeelMount", "RightHeelMount"};
constexpr const char* FEET[2] = {"LeftFoot", "RightFoot"};
constexpr float DEFAULT_FOOT_X = 0.1f;  // where stacks hang on a model without feet

// A mesh worn on a bone (skin pieces, hair, a face) rather than a bone: it has a renderer and nothing
// below it but more such pieces. The ragdoll leaves these out, so they ride on their bone when the pose
// is copied back instead of swinging on joints of their own.
bool IsDressingPart(const Engine::SceneObject& node) {
    if (!node.GetComponent<Engine::MeshRenderer>()) return false;
    // One child that is not a dressing part makes the whole node a bone, so a mesh with a real
    // bone below it still gets a ragdoll body.
    for (const auto& child : node.GetChildren())
        if (!IsDressingPart(*child)) return false;
    return true;
}
} // namespace

// Searches depth first and returns the first match, so with duplicate names the earlier branch
// wins. The root itself is not tested.
Engine::SceneObject* FindDescendant(Engine::SceneObject& root, const std::string& name) {
    for (auto& child : root.GetChildren()) {
        if (child->GetName() == name) return child.get();
        if (Engine::SceneObject* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

// Puts a fresh copy of the active heel item's shoe under each holder. With no active item, or no
// shoe template even for the start item, both feet keep what they wear.
void DressShoes(std::array<Engine::Handle<Engine::SceneObject>, 2>& holders,
                std::array<Engine::Handle<Engine::SceneObject>, 2>& current) {
    const ShopItemData* item = HeelGameData::GetShopActiveItem(HeelGameData::HEEL);
    if (!item) return;
    auto& res = Engine::Runtime::Current()->GetResources();
    auto tmpl = res.LoadTemplate(HeelGameData::ShoeTemplatePath(*item));
    if (!tmpl) {
        Engine::Log::Error("[Heel] no shoe for heel item '", item->name, "'; using the start heel's shoe");
        if (const ShopItemData* start = HeelGameData::FindStartShopItem(HeelGameData::HEEL))
            tmpl = res.LoadTemplate(HeelGameData::ShoeTemplatePath(*start));
        if (!tmpl) return;
    }
    for (size_t i = 0; i < 2; ++i) {
        Engine::SceneObject* holder = holders[i].Get();
        if (!holder) continue;
        // The previous shoe goes first; current is the only record of it here, and overwriting the
        // handle without this would leave two shoes on the foot.
        if (Engine::SceneObject* old = current[i].Get()) Engine::Runtime::Current()->Destroy(old);
        Engine::SceneObject* shoe = Engine::Runtime::Current()->Instantiate(*tmpl, &holder->GetTransform());
        // Shows the copy even if its template is stored inactive.
        if (shoe) shoe->SetActive(true);
        current[i] = shoe;
    }
}

namespace {

// The active outfit when its art exists (a model or an image), else the start outfit.
const ShopItemData* OutfitToWear(Engine::Resources& res) {
    auto hasArt = [&res](const ShopItemData* item) {
        return item && !item->assetPath.empty() &&
               (res.Exists(item->assetPath, ".json") || res.Exists(item->assetPath, ".png"));
    };
    const ShopItemData* item = HeelGameData::GetShopActiveItem(HeelGameData::OUTFIT);
    // No active item returns null, which DressOutfit takes as nothing to change. An item with art
    // is worn as it is.
    if (!item || hasArt(item)) return item;
    const ShopItemData* start = HeelGameData::FindStartShopItem(HeelGameData::OUTFIT);
    Engine::Log::Error("[Heel] no art for outfit item '", item->name, "' at '", item->assetPath,
                       "'; wearing the start outfit");
    return hasArt(start) ? start : nullptr;
}

} // namespace

// A given `wear` item is used directly, without the art check and the fallback to the start
// outfit; null means the active outfit.
void DressOutfit(Engine::SceneObject& model, const std::shared_ptr<Engine::MaterialAsset>& material,
                 std::array<Engine::Handle<Engine::SceneObject>, 2>& current, const ShopItemData* wear) {
    Engine::Runtime* rt = Engine::Runtime::Current();
    auto& res = rt->GetResources();
    const ShopItemData* item = wear ? wear : OutfitToWear(res);
    if (!item) return;
    // An outfit is either a model of parts or an image; only a model has a template file.
    if (auto tmpl = res.Exists(item->assetPath, ".json") ? res.LoadTemplate(item->assetPath) : nullptr) {
        Engine::SceneObject* outfit = rt->Instantiate(*tmpl, &model.GetTransform());
        if (!outfit) return;
        // The old part is removed before the new one is looked up, so an outfit that lacks a part
        // leaves that place bare instead of mixing two outfits.
        for (size_t i = 0; i < 2; ++i) {
            if (Engine::SceneObject* old = current[i].Get()) rt->Destroy(old);
            current[i].Reset();
            Engine::SceneObject* part = FindDescendant(*outfit, OUTFIT_PARTS[i]);
            Engine::SceneObject* bone = FindDescendant(model, OUTFIT_BONES[i]);
            if (!part) continue;
            if (!bone) {
                Engine::Log::Error("[Heel] outfit '", item->name, "': the model has no bone '",
                                   OUTFIT_BONES[i], "'");
                // The part stays under the outfit copy and is destroyed with it below.
                continue;
            }
            Engine::Transform& t = part->GetTransform();
            t.SetParent(&bone->GetTransform(), false);
            // Clearing position and rotation sets the part exactly on its bone, wherever it stood
            // in the template. Its scale is not touched here.
            t.SetLocalPosition(Engine::Vector3::Zero());
            t.SetLocalRotation(Engine::Quaternion::Identity());
            current[i] = part;
        }
        // The parts now live on the bones; what is left of the copy is an empty holder.
        rt->Destroy(outfit);
        return;
    }
    // An image outfit is only a texture for this material; without a material or a readable file
    // the look stays unchanged.
    if (!material) return;
    auto file = res.ResolveFile(item->assetPath, ".png");
    if (!file) return;
    if (auto texture = Engine::Texture::Load(*file)) material->GetMaterial()->SetMainTexture(texture);
}

// ---- ShopCharacter ----

void ShopCharacter::Rig() {
    // The flag is set before the work, so later calls return at once. Each step below fills a
    // field only when it is empty, which lets references set in the scene take precedence over
    // those found by name.
    if (rigged) return;
    rigged = true;
    Engine::SceneObject& model = GetSceneObject();
    if (!animator) {
        Engine::Animator* a = model.GetComponent<Engine::Animator>();
        if (!a) {
            a = model.AddComponent<Engine::Animator>();
            a->SetController(Engine::Runtime::Current()->GetResources().Load<Engine::AnimatorController>(
                ANIMATOR_CONTROLLER));
        }
        animator = a;
    }
    // Her poses carry the heel stacks (and the hand she hangs by), which obstacles, gems and bars meet:
    // a run without a window poses her too, so it plays exactly as the one a player sees.
    if (Engine::Animator* a = animator.Get()) a->posesWhenHeadless = true;
    if (!model.GetComponent<CharacterAnimationProxy>()) {
        // Made through the registry: the animator calls only the operations of registered components.
        std::unique_ptr<Engine::Object> made =
            Engine::Runtime::Current()->GetRegistry().Create("Heel.CharacterAnimationProxy");
        if (auto* proxy = dynamic_cast<CharacterAnimationProxy*>(made.get())) {
            // Ownership passes on only after the cast has succeeded; otherwise `made` still owns
            // the object and deletes it.
            made.release();
            model.AttachComponent(std::unique_ptr<Engine::Component>(proxy));
        }
    }
    for (size_t i = 0; i < 2; ++i) {
        Engine::SceneObject* mount = FindDescendant(model, HEEL_MOUNTS[i]);
        // With neither mount nor foot, the holders hang on the model itself, at x = -0.1 for the
        // left and 0.1 for the right.
        if (!mount) mount = FindDescendant(model, FEET[i]);
        if (!shoesDisplay[i]) {
            Engine::SceneObject* holder = Engine::Runtime::Current()->CreateObject(
                i == 0 ? "LeftShoe" : "RightShoe", mount ? &mount->GetTransform() : &model.GetTransform());
            if (!mount)
                holder->GetTransform().SetLocalPosition({i == 0 ? -DEFAULT_FOOT_X : DEFAULT_FOOT_X, 0, 0});
            shoesDisplay[i] = holder;
        }
        // The stack gets a holder of its own beside the shoe's, so EnableRagdoll can move the two
        // separately.
        if (!heelObjects[i]) {
            Engine::SceneObject* holder = Engine::Runtime::Current()->CreateObject(
                i == 0 ? "LeftHeel" : "RightHeel", mount ? &mount->GetTransform() : &model.GetTransform());
            if (!mount)
                holder->GetTransform().SetLocalPosition({i == 0 ? -DEFAULT_FOOT_X : DEFAULT_FOOT_X, 0, 0});
            heelObjects[i] = holder->AddComponent<HeelObject>();
        }
    }
    // Falls back from the hand to the lower arm and then to the model, so leftHand is set in any
    // case.
    if (!leftHand) {
        Engine::SceneObject* hand = FindDescendant(model, "LeftHand");
        if (!hand) hand = FindDescendant(model, "LeftLowerArm");
        leftHand = hand ? hand : &model;
    }
    if (!normalBoneRoot) normalBoneRoot = FindDescendant(model, "Hips");
    // Must follow the line above, since the copy starts from normalBoneRoot.
    if (!ragdollBoneRoot) BuildRagdoll();
}

// Copies the skeleton from the hips down into a separate tree of sphere bodies and records each
// pair of bones in ragdollNodes. Without hips no ragdoll is made, and EnableRagdoll then only
// stops the animator.
void ShopCharacter::BuildRagdoll() {
    Engine::SceneObject* hips = normalBoneRoot.Get();
    if (!hips) return;
    Engine::Runtime* rt = Engine::Runtime::Current();
    // The root is placed beside the hips under the same parent, so local positions and rotations
    // can be copied between the two trees unchanged.
    Engine::SceneObject* root =
        rt->CreateObject("Ragdoll", hips->GetParent() ? &hips->GetParent()->GetTransform() : nullptr);
    // Stays inactive until EnableRagdoll, so the copied colliders play no part while she is
    // animated.
    root->SetActive(false);
    int ragdollLayer = Engine::LayerMask::NameToLayer("Ragdoll");
    // A bone body for every bone of the animated skeleton, in the same places.
    std::function<void(Engine::SceneObject&, Engine::Transform*)> copy = [&](Engine::SceneObject& bone,
                                                                             Engine::Transform* parent) {
        Engine::SceneObject* r = rt->CreateObject(bone.GetName(), parent);
        r->GetTransform().SetLocalPosition(bone.GetTransform().GetLocalPosition());
        r->GetTransform().SetLocalRotation(bone.GetTransform().GetLocalRotation());
        // A negative index means the project has no such layer; the bodies then keep their default
        // one.
        if (ragdollLayer >= 0) r->SetLayer(ragdollLayer);
        r->AddComponent<Engine::SphereCollider>()->SetRadius(RAGDOLL_BONE_RADIUS);
        // Recorded before the children are visited, so a parent comes before its children in the
        // list.
        ragdollNodes.push_back({&bone, r});
        for (size_t i = 0; i < bone.GetChildren().size(); ++i) {
            Engine::SceneObject& child = *bone.GetChildren()[i];
            // Stacks, shoe holders, outfit parts and dressing meshes hang on bones without being
            // bones. Each is skipped together with everything below it.
            if (child.GetComponent<HeelObject>() || child.GetName() == "LeftShoe" || child.GetName() == "RightShoe" ||
                child.GetName() == OUTFIT_PARTS[0] || child.GetName() == OUTFIT_PARTS[1] || IsDressingPart(child))
                continue;
            copy(child, &r->GetTransform());
        }
        // Runs after the children are copied, so a mount below the foot has already taken the slot
        // when the foot is reached. The foot is used only when no mount has been found, and a
        // mount met later replaces it.
        for (size_t i = 0; i < 2; ++i)
            if (bone.GetName() == HEEL_MOUNTS[i] || (!ragdollHeelDummies[i] && bone.GetName() == FEET[i])) {
                ragdollHeelDummies[i] = r;
                ragdollShoesDisplay[i] = r;
            }
    };
    copy(*hips, &root->GetTransform());
    root->AddComponent<Engine::RagdollController>();
    ragdollBoneRoot = root;
}

void ShopCharacter::OnStart() {
    StartRoutine(DressWhenShopReady());
}

Engine::Routine ShopCharacter::DressWhenShopReady() {
    // Active items come from the shop data, so dressing waits for it; when it is ready already,
    // the wait is skipped.
    if (!HeelGameData::IsShopInit()) co_await Engine::WaitUntil([] { return HeelGameData::IsShopInit(); });
    UpdateShoes();
    UpdateOutfit();
}

void ShopCharacter::UpdateShoes() {
    DressShoes(shoesDisplay, currentShoes);
}
void ShopCharacter::UpdateOutfit() {
    DressOutfit(GetSceneObject(), outfitMat, currentOutfit);
}

// The order matters: the animator stops first so that it no longer poses the bones, attachments
// move next, and physics takes over only after the pose has been copied.
void ShopCharacter::EnableRagdoll() {
    if (Engine::Animator* a = animator.Get()) a->SetEnabled(false);
    Engine::SceneObject* ragdoll = ragdollBoneRoot.Get();
    if (!ragdoll) return;
    ragdoll->SetActive(true);
    for (size_t i = 0; i < 2; ++i) {
        Engine::SceneObject* dummy = ragdollHeelDummies[i].Get();
        if (HeelObject* heel = heelObjects[i].Get(); heel && dummy) heel->SetParent(&dummy->GetTransform());
        Engine::SceneObject* holder = shoesDisplay[i].Get();
        Engine::SceneObject* target = ragdollShoesDisplay[i].Get();
        // The shoe moves without its holder. An empty holder, as when no shoe was loaded or it has
        // already moved, is passed over.
        if (holder && target && !holder->GetChildren().empty()) {
            Engine::Transform& shoe = holder->GetChildren().front()->GetTransform();
            shoe.SetParent(&target->GetTransform(), false);
            shoe.SetLocalPosition(Engine::Vector3::Zero());
            shoe.SetLocalRotation(Engine::Quaternion::Identity());
            // Position, rotation and scale are all reset, so the shoe sits on the copied bone with
            // no offset left from its template.
            shoe.SetLocalScale(Engine::Vector3::One());
        }
    }
    // The copies still hold the pose they were built in. Bringing them to the animated pose before
    // SetRagdoll makes the fall start from where she is now.
    for (RagdollNode& n : ragdollNodes)
        SyncTransform(n.baseTransform.Get(), n.ragdollTransform.Get());
    if (auto* controller = ragdoll->GetComponent<Engine::RagdollController>()) controller->SetRagdoll(true);
}

// The reverse of the copy in EnableRagdoll: the skeleton, with the meshes riding on it, follows
// the simulated bodies. It has to be called again whenever they have moved.
void ShopCharacter::SyncAllNodesTransform() {
    for (RagdollNode& n : ragdollNodes)
        SyncTransform(n.ragdollTransform.Get(), n.baseTransform.Get());
}

// Copies local values, which is right only because both trees have matching parents; scale is left
// alone. A pair with either side gone is skipped.
void ShopCharacter::SyncTransform(Engine::SceneObject* source, Engine::SceneObject* target) {
    if (!source || !target) return;
    target->GetTransform().SetLocalPosition(source->GetTransform().GetLocalPosition());
    target->GetTransform().SetLocalRotation(source->GetTransform().GetLocalRotation());
}

// The strings are the names data uses for these members, so renaming a C++ member must leave its
// string as it is.
void ShopCharacter::Bind(Engine::ClassBuilder<ShopCharacter>& b) {
    b.Field("ragdollNodes", &ShopCharacter::ragdollNodes)
        .Field("ragdollBoneRoot", &ShopCharacter::ragdollBoneRoot);
    b.Field("normalBoneRoot", &ShopCharacter::normalBoneRoot).Field("animator", &ShopCharacter::animator);
    b.Field("leftHand", &ShopCharacter::leftHand).Field("outfitMat", &ShopCharacter::outfitMat);
    b.Method("UpdateShoes", &ShopCharacter::UpdateShoes).Method("UpdateOutfit", &ShopCharacter::UpdateOutfit);
}

// ---- HomeSceneCharacter ----

void HomeSceneCharacter::OnStart() {
    StartRoutine(DressWhenShopReady());
}

Engine::Routine HomeSceneCharacter::DressWhenShopReady() {
    // The same wait as in ShopCharacter, since this character too is dressed from shop data.
    if (!HeelGameData::IsShopInit()) co_await Engine::WaitUntil([] { return HeelGameData::IsShopInit(); });
    UpdateShoes();
    UpdateOutfit();
}

void HomeSceneCharacter::Bind(Engine::ClassBuilder<HomeSceneCharacter>& b) {
    b.Field("outfitMat", &HomeSceneCharacter::outfitMat);
    b.Method("UpdateShoes", &HomeSceneCharacter::UpdateShoes)
        .Method("UpdateOutfit", &HomeSceneCharacter::UpdateOutfit);
}

// ---- CharacterAnimationProxy ----

void CharacterAnimationProxy::OnStart() {
    // The proxy sits on the model, while the Character may be further up. On a model with no
    // Character above it the handle stays empty and the forwarding calls below do nothing.
    character = GetComponentInParent<Character>();
}
void CharacterAnimationProxy::EndStomp() {
    if (Character* c = character.Get()) c->EndStomp();
}
void CharacterAnimationProxy::SpawnShockwave() {
    if (Character* c = character.Get()) c->SpawnShockwave();
}
void CharacterAnimationProxy::SetHeightDiffWhenKneel() {
    if (Character* c = character.Get()) c->SetHeightDiffWhenKneel();
}
// The animator calls these operations by name, so the strings must match the event names in the
// animation data.
void CharacterAnimationProxy::Bind(Engine::ClassBuilder<CharacterAnimationProxy>& b) {
    b.Method("EndStomp", &CharacterAnimationProxy::EndStomp)
        .Method("SpawnShockwave", &CharacterAnimationProxy::SpawnShockwave);
    b.Method("SetHeightDiffWhenKneel", &CharacterAnimationProxy::SetHeightDiffWhenKneel);
}

} // namespace Heel
