#include "game/PlayerNotice.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"

namespace GeneralGame {

void PlayerNoticeView::Show(const std::string& text) {
    shownText = text;
    if (Engine::Text* t = message.Get()) t->SetText(text);
    if (Engine::Runtime* rt = Engine::Runtime::Current()) shownAt = rt->GetClock().unscaledTime;
    showing = true;
    GetSceneObject().SetActive(true);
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
}

void PlayerNoticeSystem::Update(float) {
    for (std::string& text : runtime.GetNotices().TakePending())
        queue.push_back(std::move(text));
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
            queue.clear();
            return;
        }
        runtime.KeepAcrossLoads(*root);
        view = card;
    }
    card->Show(queue.front());
    queue.pop_front();
}

} // namespace GeneralGame
