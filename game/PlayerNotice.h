// The card that tells the player about their own data (a save file that cannot be read or was damaged, a
// data folder that cannot be written), over every screen: one notice at a time, until OK is tapped or
// SHOW_SECONDS have passed. PlayerNoticeSystem feeds it the runtime's pending notices.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <deque>
#include <string>

namespace GeneralGame {

class PlayerNoticeView : public Engine::Component {
public:
    static constexpr float SHOW_SECONDS = 12;
    static constexpr const char* TEMPLATE = "UI/Notices/PlayerNotice";

    Engine::Handle<Engine::Text> message;
    Engine::Handle<Engine::Button> okButton;

    // Puts the card up with this text (restarting its time).
    void Show(const std::string& text);
    bool IsShowing() const { return showing; }
    const std::string& GetShownText() const { return shownText; }

    void OnStart() override;
    void Update() override;
    void OnDestroy() override;

    static void Bind(Engine::ClassBuilder<PlayerNoticeView>& b) {
        b.Field("message", &PlayerNoticeView::message).Field("okButton", &PlayerNoticeView::okButton);
    }

private:
    void Hide();

    bool showing = false;
    std::string shownText;
    double shownAt = 0;
    int okSubscription = 0;
};

class PlayerNoticeSystem : public Engine::RuntimeSystem {
public:
    explicit PlayerNoticeSystem(Engine::Runtime& runtime) : runtime(runtime) {}
    void Update(float dt) override;
    // The card, once a notice has needed it.
    PlayerNoticeView* GetView() const { return view.Get(); }

private:
    Engine::Runtime& runtime;
    std::deque<std::string> queue;
    Engine::Handle<PlayerNoticeView> view;
};

} // namespace GeneralGame
