/*
 * Shows the runtime's notices one at a time on a single card. The system moves pending notices
 * into its queue on each update and hands the front one to the card once the card is hidden. The
 * card hides on its button or after SHOW_SECONDS, and rewrites its text if the language changes
 * while it is up.
 */
#include "game/PlayerNotice.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "events/EventListener.h"
#include "localization/Localization.h"
#include "ui/TextFormat.h"

namespace GeneralGame {

std::string NoticeText(const Engine::PlayerNotice& notice) {
    const TextTable& table = Localization::Contents();
    auto has = [&](const std::string& id) { return !id.empty() && table.find(id) != table.end(); };
    // Without a known text id the whole notice falls back to English, and its arguments are not
    // looked at.
    if (!has(notice.textId)) return notice.english;
    std::vector<std::string> values;
    for (const Engine::NoticeArgument& a : notice.arguments)
        values.push_back(has(a.textId) ? Localization::GetTextWithID(a.textId) : a.text);
    return FormatText(Localization::GetTextWithID(notice.textId), values);
}

void PlayerNoticeView::Show(const Engine::PlayerNotice& notice) {
    if (!languageSubscription) OnCreate(); // a card made before the game's scene had no one to ask yet
    shownNotice = notice;
    Write();
    // Unscaled time keeps the countdown in Update independent of the game's time scale.
    if (Engine::Runtime* rt = Engine::Runtime::Current()) shownAt = rt->GetClock().unscaledTime;
    showing = true;
    GetSceneObject().SetActive(true);
}

void PlayerNoticeView::Write() {
    shownText = NoticeText(shownNotice);
    if (Engine::Text* t = message.Get()) {
        t->SetText(shownText);
        t->direction = Localization::GetTextDirection();
    }
}

void PlayerNoticeView::OnCreate() {
    if (EventListener* events = EventListener::Instance()) {
        // The callback holds a handle, not a bare pointer, so it can find the card gone. A hidden
        // card is skipped because Show writes the text anew.
        Engine::Handle<PlayerNoticeView> self = this;
        languageSubscription = events->SubscribeLanguageChanged([self] {
            if (PlayerNoticeView* v = self.Get(); v && v->showing) v->Write();
        });
    }
}

void PlayerNoticeView::Hide() {
    showing = false;
    GetSceneObject().SetActive(false);
}

void PlayerNoticeView::OnStart() {
    if (Engine::Button* ok = okButton.Get()) okSubscription = ok->clicked.Add([this] { Hide(); });
}

void PlayerNoticeView::Update() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (showing && rt && rt->GetClock().unscaledTime - shownAt >= SHOW_SECONDS) Hide();
}

void PlayerNoticeView::OnDestroy() {
    if (Engine::Button* ok = okButton.Get()) ok->clicked.Remove(okSubscription);
    if (EventListener* events = EventListener::Instance(); events && languageSubscription)
        events->UnsubscribeLanguageChanged(languageSubscription);
    languageSubscription = 0;
}

void PlayerNoticeSystem::Update(float) {
    for (Engine::PlayerNotice& notice : runtime.GetNotices().TakePending())
        queue.push_back(std::move(notice));
    if (queue.empty()) return;
    PlayerNoticeView* card = view.Get();
    if (card && card->IsShowing()) return;
    if (!card) {
        std::shared_ptr<const Engine::TemplateResource> tmpl =
            runtime.GetResources().LoadTemplate(PlayerNoticeView::TEMPLATE);
        Engine::SceneObject* root = tmpl ? runtime.Instantiate(*tmpl) : nullptr;
        card = root ? root->GetComponent<PlayerNoticeView>() : nullptr;
        if (!card) {
            // The log already holds every notice; without the card they cannot be shown.
            Engine::Log::Error("No notice card '", PlayerNoticeView::TEMPLATE, "'; ", queue.size(),
                               " notice(s) are only in the log");
            // Dropping the queue keeps the same notices from being retried and logged again on
            // every update; a later notice tries the template afresh.
            queue.clear();
            return;
        }
        // The card outlives scene changes and is reused; if it is destroyed, the handle yields
        // null and the next notice builds another.
        runtime.KeepAcrossLoads(*root);
        view = card;
    }
    // Show copies the notice through a reference into the queue, so the pop must come after it.
    card->Show(queue.front());
    queue.pop_front();
}

} // namespace GeneralGame
