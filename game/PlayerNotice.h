// The card that tells the player about their own data (a save file that cannot be read or was damaged, a
// data folder that cannot be written), over every screen: one notice at a time, until OK is tapped or
// SHOW_SECONDS have passed. PlayerNoticeSystem feeds it the runtime's pending notices. The card says them
// in the player's language, from the text tables (English when a text is missing), and says them again
// when the language changes while one is up.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/PlayerNotices.h"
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

    // Puts the card up with this notice (restarting its time).
    void Show(const Engine::PlayerNotice& notice);
    bool IsShowing() const { return showing; }
    const std::string& GetShownText() const { return shownText; }
    const Engine::PlayerNotice& GetShownNotice() const { return shownNotice; }

    void OnCreate() override;
    void OnStart() override;
    void Update() override;
    void OnDestroy() override;

    static void Bind(Engine::ClassBuilder<PlayerNoticeView>& b) {
        b.Field("message", &PlayerNoticeView::message).Field("okButton", &PlayerNoticeView::okButton);
    }

private:
    void Hide();
    void Write();

    bool showing = false;
    Engine::PlayerNotice shownNotice;
    std::string shownText;
    double shownAt = 0;
    int okSubscription = 0, languageSubscription = 0;
};

// A notice in the current language: its text from the tables with its arguments filled in (arguments that
// are text ids in their language too), or its English sentence when the tables have no text for it.
std::string NoticeText(const Engine::PlayerNotice& notice);

class PlayerNoticeSystem : public Engine::RuntimeSystem {
public:
    explicit PlayerNoticeSystem(Engine::Runtime& runtime) : runtime(runtime) {}
    void Update(float dt) override;
    // The card, once a notice has needed it.
    PlayerNoticeView* GetView() const { return view.Get(); }

private:
    Engine::Runtime& runtime;
    std::deque<Engine::PlayerNotice> queue;
    Engine::Handle<PlayerNoticeView> view;
};

} // namespace GeneralGame
