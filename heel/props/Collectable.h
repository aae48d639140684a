// A gem: one cash for the runner, a colour change of the level, and it is gone.
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

class Collectable : public LevelItem {
public:
    bool isHit = false;
    std::shared_ptr<const Engine::TemplateResource> hitFXTemplate;
    bool enableChangeColor = true;

    void BeginLevel() override {
        LevelItem::BeginLevel();
        isHit = false;
    }
    void OnTriggerEnter(Engine::Collider& other) override;
    virtual void OnCollide() {}
    static void Bind(Engine::ClassBuilder<Collectable>& b);
};

} // namespace Heel
