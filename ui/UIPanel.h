// A panel of a screen that animates in and out on its "show" switch: it fades and grows in, fades and
// shrinks out, and is switched off once hidden (so hidden panels take no pointer and cost no drawing).
// The home screen's panels are these.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

class UIPanel : public Engine::Component {
public:
    float duration = 0.2f;    // real seconds for a full show or hide
    float hiddenScale = 0.9f; // scale at the start of showing and the end of hiding

    // The "show" parameter: showing switches the panel on at once; hiding switches it off when done.
    void SetShow(bool value);
    bool GetShow() const { return show; }
    // Jumps to the end of the running animation.
    void Finish();
    bool IsAnimating() const { return progress != (show ? 1.0f : 0.0f); }

    void OnCreate() override;
    void Update() override;

    static void Bind(Engine::ClassBuilder<UIPanel>& b) {
        b.Field("duration", &UIPanel::duration).Field("hiddenScale", &UIPanel::hiddenScale);
        b.Field("show", &UIPanel::show);
        b.Method("SetShow", &UIPanel::SetShow);
    }

private:
    void Apply();

    bool show = false;
    float progress = 0; // 0 hidden, 1 shown
};
