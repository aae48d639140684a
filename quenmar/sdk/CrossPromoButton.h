// A small animated button showing one cross-promotion campaign: the sheet's frames play left to right,
// top to bottom at 20 frames a second through the image's uv rect, the game's name sits under it, and a
// tap reports the click and opens the store page. Its view template is UI/Views/CrossPromoButton; the
// HUD, settings and update screens place it and it fills itself when shown.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Vector.h"

namespace Engine {
class Animator;
class Button;
class RawImage;
class SceneObject;
class Text;
} // namespace Engine

namespace Quenmar {

class CrossPromoButton : public Engine::Component {
public:
    static constexpr int NATIVE_AD_INDEX = -2; // a position that shows nothing and ignores taps
    static constexpr float CROSS_PROMO_FRAME_TIME = 0.05f;

    Engine::Handle<Engine::Text> gameName;
    Engine::Handle<Engine::RawImage> image;
    Engine::Handle<Engine::Animator> animator; // triggers "show" and "hide"; may be absent
    Engine::Handle<Engine::SceneObject> normalPanel;
    Engine::Handle<Engine::SceneObject> replacementObject; // shown instead while hidden; may be absent
    // Asks the cross-promotion for a campaign each time the button is shown.
    bool updateOnEnable = true;

    // Shows the campaign at index (-1: the packaged default).
    void SetContent(int index);
    void Hide();
    // The tap: click report and store page, when showing a campaign.
    void OnButtonPressed();

    int GetIndex() const { return index; }
    bool HasContent() const { return hasContent; }
    int GetFrame() const { return crossPromoFrame; }
    Engine::Vector2 GetScale() const { return crossPromoScale; }
    int GetColumns() const { return crossPromoCol; }
    int GetRows() const { return crossPromoRow; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    static void Bind(Engine::ClassBuilder<CrossPromoButton>& b);

private:
    void ShowFrame(int frame);

    int index = -1;
    Engine::Vector2 crossPromoScale{1, 1};
    int crossPromoRow = 0;
    int crossPromoCol = 0;
    float crossPromoTime = 0;
    int crossPromoFrame = 0;
    bool hasContent = false;
    int clickListener = 0;
    Engine::Handle<Engine::Button> button;
};

} // namespace Quenmar
