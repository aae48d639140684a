/*
 * Shows one cross-promotion campaign on a button and plays its sprite sheet. OnEnable asks
 * CrossPromo to fill the button, or hides it when no such object exists; SetContent pulls the
 * picture, name and grid for an index and derives the size of one frame in uv units. Update turns
 * unscaled time into a frame number and ShowFrame moves the uv rect to it. hasContent is the gate:
 * without it neither the animation nor a tap does anything.
 */
#include "quenmar/sdk/CrossPromoButton.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "quenmar/sdk/CrossPromo.h"

#include <cmath>

namespace Quenmar {

void CrossPromoButton::Bind(Engine::ClassBuilder<CrossPromoButton>& b) {
    b.Field("gameName", &CrossPromoButton::gameName)
        .Field("image", &CrossPromoButton::image)
        .Field("animator", &CrossPromoButton::animator)
        .Field("normalPanel", &CrossPromoButton::normalPanel)
        .Field("replacementObject", &CrossPromoButton::replacementObject)
        .Field("updateOnEnable", &CrossPromoButton::updateOnEnable);
    b.Method("OnButtonPressed", &CrossPromoButton::OnButtonPressed);
}

void CrossPromoButton::OnCreate() {
    // Taps arrive through the button on this object, when there is one.
    if (Engine::Button* own = GetComponent<Engine::Button>()) {
        button = own;
        Engine::Handle<CrossPromoButton> self = this;
        // The listener holds a handle, not a raw pointer, and looks it up on each click, so a
        // click that arrives after this component is gone finds null and does nothing.
        clickListener = own->clicked.Add([self] {
            if (CrossPromoButton* b = self.Get()) b->OnButtonPressed();
        });
    }
}

void CrossPromoButton::OnDestroy() {
    // The handle resolves to null when there was no button or it is already gone; there is then
    // nothing to unregister from.
    if (Engine::Button* own = button.Get()) own->clicked.Remove(clickListener);
}

void CrossPromoButton::OnEnable() {
    if (!updateOnEnable) return;
    if (CrossPromo* promo = CrossPromo::Instance())
        promo->UpdateButton(this);
    else
        Hide();
}

void CrossPromoButton::SetContent(int newIndex) {
    CrossPromo* promo = CrossPromo::Instance();
    if (Engine::SceneObject* panel = normalPanel.Get()) panel->SetActive(true);
    if (Engine::SceneObject* replacement = replacementObject.Get()) replacement->SetActive(false);
    index = newIndex;
    if (Engine::RawImage* picture = image.Get())
        picture->SetTexture(promo ? promo->GetTexture(index) : nullptr);
    if (Engine::Text* label = gameName.Get()) label->text = promo ? promo->GetGameName(index) : "";
    Engine::Vector2 grid = promo ? promo->GetGridSize(index) : Engine::Vector2{0, 0};
    // The grid holds whole numbers as floats; a 4x2 grid gives 4 columns, 2 rows and a frame of
    // 0.25 by 0.5 in uv units.
    crossPromoCol = int(std::lround(grid.x));
    crossPromoRow = int(std::lround(grid.y));
    // A sheet smaller than one cell has no frames: it shows whole and does not animate.
    crossPromoScale = crossPromoCol > 0 && crossPromoRow > 0
                          ? Engine::Vector2{1.0f / float(crossPromoCol), 1.0f / float(crossPromoRow)}
                          : Engine::Vector2{1, 1};
    crossPromoTime = 0;
    crossPromoFrame = 0;
    hasContent = true;
    ShowFrame(0);
    if (Engine::Animator* anim = animator.Get()) anim->SetTrigger("show");
}

void CrossPromoButton::Hide() {
    if (Engine::Animator* anim = animator.Get()) anim->SetTrigger("hide");
    if (Engine::SceneObject* replacement = replacementObject.Get()) replacement->SetActive(true);
    hasContent = false;
    if (Engine::RawImage* picture = image.Get()) picture->SetTexture(nullptr);
    // The content goes, the button stays enabled: the next time its screen shows it, it asks again.
    if (Engine::SceneObject* panel = normalPanel.Get()) panel->SetActive(false);
}

void CrossPromoButton::Update() {
    if (!hasContent || index == NATIVE_AD_INDEX) return;
    int frames = crossPromoRow * crossPromoCol;
    // This also keeps a 0x0 grid from reaching the modulo by zero below.
    if (frames <= 1) return;
    crossPromoTime += Engine::Time::UnscaledDeltaTime();
    int frame = crossPromoFrame;
    // A slow tick may cover several frames: 0.12 s steps twice and carries about 0.02 s over, so
    // playback keeps its speed.
    while (crossPromoTime > CROSS_PROMO_FRAME_TIME) {
        crossPromoTime -= CROSS_PROMO_FRAME_TIME;
        ++frame;
    }
    frame %= frames;
    if (frame != crossPromoFrame) {
        crossPromoFrame = frame;
        ShowFrame(frame);
    }
}

// With 4 columns and 2 rows, frame 5 is column 1 of the lower row: u is 0.25 * 1 and v is 0.5 * (2
// - 1 - 1) = 0. Raising both counts to at least 1 avoids dividing by zero for an empty grid.
void CrossPromoButton::ShowFrame(int frame) {
    Engine::RawImage* picture = image.Get();
    if (!picture) return;
    int columns = std::max(crossPromoCol, 1);
    int rows = std::max(crossPromoRow, 1);
    // uv origin is the sheet's bottom-left; frames run left to right from the top row down.
    picture->uvRect = {crossPromoScale.x * float(frame % columns),
                       crossPromoScale.y * float(rows - 1 - frame / columns), crossPromoScale.x,
                       crossPromoScale.y};
}

void CrossPromoButton::OnButtonPressed() {
    if (!hasContent || index == NATIVE_AD_INDEX) return;
    if (CrossPromo* promo = CrossPromo::Instance()) promo->OnCrossPromoTap(index);
}

} // namespace Quenmar
