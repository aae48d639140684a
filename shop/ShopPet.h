// A pet of the showroom that walks on a circle around a centre point (the dressed character): inside the
// circle it walks straight out, outside it heads for a tangent and then keeps circling.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Vector.h"

namespace Shop {

class ShopPet : public Engine::Component {
public:
    // Scene content
    Engine::Handle<Engine::Animator> animator; // not driven by code
    float speed = 1;                           // units per second
    float walkDistance = 2;                    // radius of the circle
    float rotateSpeed = 180;                   // degrees per second

    // State
    Engine::Vector3 centerPos;
    Engine::Vector3 pos;
    float angle = 0; // heading in degrees about the vertical axis, 0 = +z
    float targetAngle = 0;

    // Places the pet on the circle around `center` at `angleDeg`, facing -angleDeg.
    void InitNew(Engine::Vector3 center, float angleDeg);
    void Init(Engine::Vector3 position, float angleDeg);
    // Moves the circle's centre; the pet follows on its next frames.
    void SetTarget(Engine::Vector3 target) { centerPos = target; }
    float GetAngle() const { return angle; }
    Engine::Vector3 GetPosition() const { return pos; }
    void UpdateNode();
    void Destroy();
    // One frame of walking.
    void Step(float dt);

    void OnCreate() override;
    void Update() override;

    static void Bind(Engine::ClassBuilder<ShopPet>& b) {
        b.Field("animator", &ShopPet::animator).Field("speed", &ShopPet::speed);
        b.Field("walkDistance", &ShopPet::walkDistance).Field("rotateSpeed", &ShopPet::rotateSpeed);
    }

private:
    Engine::Handle<Engine::SceneObject> cachedNode;
};

} // namespace Shop
