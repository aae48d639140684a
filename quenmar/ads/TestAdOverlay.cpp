/*
 * Draws test ads on a canvas of its own. OnCreate builds three hidden parts: a banner strip, a
 * full-screen panel shared by interstitials and rewarded videos, and an audio-ad logo. LateUpdate
 * then reads the ad network and the audio ads and switches the parts to match, so the state of the
 * ads stays with them. The only way back is the close button, which calls CloseShowing. The
 * network is held weakly; once it is gone, the banner and the panel are hidden.
 */
#include "quenmar/ads/TestAdOverlay.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "quenmar/ads/PlayOnManager.h"
#include "quenmar/ads/SimulatedAdNetwork.h"

#include <cmath>

namespace Quenmar {

using namespace Engine;

namespace {

// Anchors are fractions of the parent. Where both anchors are equal, size is the element's own
// size; where they span the parent, it is added to the span, so an empty size fills it.
SceneObject* Element(Transform& parent, const char* name, Vector2 amin, Vector2 amax, Vector2 pivot,
                     Vector2 size, Vector2 pos) {
    SceneObject* o = Runtime::Current()->CreateObject(name, &parent);
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = amin;
    r->anchorMax = amax;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->anchoredPosition = pos;
    return o;
}

Text* Label(Transform& parent, const char* name, Vector2 amin, Vector2 amax, Vector2 size, Vector2 pos,
            int fontSize, const std::string& text) {
    SceneObject* o = Element(parent, name, amin, amax, {0.5f, 0.5f}, size, pos);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = true;
    t->horizontalAlign = HorizontalAlign::CENTER;
    t->verticalAlign = VerticalAlign::MIDDLE;
    return t;
}

const Color INK{0.12f, 0.13f, 0.18f, 1};
const Color TEST_BADGE{1, 0.8f, 0.1f, 1};

} // namespace

void TestAdOverlay::OnCreate() {
    SceneObject& self = GetSceneObject();
    // The ad network's own views: they keep their layout whatever the game's reading direction.
    self.AddComponent<RectTransform>()->keepLeftToRight = true;
    Canvas* canvas = self.AddComponent<Canvas>();
    canvas->sortOrder = SORT_ORDER;
    canvas->overrideSorting = true;
    // Sized like the game's screens: a landscape window keeps the banner a strip, not a third of it.
    canvas->expand = true;
    Transform& root = GetTransform();

    // The banner: a 320x50 unit scaled to the screen's width, at the bottom.
    banner = Element(root, "TestBanner", {0, 0}, {1, 0}, {0.5f, 0}, {0, 170}, {});
    banner->AddComponent<UiImage>()->color = Color(0.2f, 0.45f, 0.9f, 1);
    SceneObject* badge =
        Element(banner->GetTransform(), "Badge", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {230, 110}, {30, 0});
    badge->AddComponent<UiImage>()->color = TEST_BADGE;
    Text* badgeText = Label(badge->GetTransform(), "Text", {0, 0}, {1, 1}, {}, {}, 44, "TEST AD");
    badgeText->color = INK;
    // Placed clear of the badge: the badge ends at 30 + 230 = 260 units, and this label, 300
    // narrower than the banner and shifted by 130, begins at 150 + 130 = 280.
    Label(banner->GetTransform(), "Text", {0, 0}, {1, 1}, {-300, 0}, {130, 0}, 56, "Test banner");
    banner->SetActive(false);

    // Interstitial and rewarded video share one full-screen panel.
    fullScreen = Element(root, "TestFullScreen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    fullScreen->AddComponent<UiImage>()->color = Color(0.1f, 0.1f, 0.14f, 0.97f);
    SceneObject* frame = Element(fullScreen->GetTransform(), "Frame", {0.5f, 0.5f}, {0.5f, 0.5f},
                                 {0.5f, 0.5f}, {900, 900}, {0, 100});
    frame->AddComponent<UiImage>()->color = Color(0.95f, 0.35f, 0.55f, 1);
    Label(frame->GetTransform(), "Badge", {0, 1}, {1, 1}, {0, 160}, {0, -110}, 90, "TEST AD")->color = INK;
    title = Label(frame->GetTransform(), "Title", {0, 0}, {1, 1}, {-80, -300}, {0, -40}, 68, "");
    // Top left, clear of the close button.
    countdown =
        Label(fullScreen->GetTransform(), "Countdown", {0, 1}, {0, 1}, {520, 120}, {300, -120}, 56, "");

    // The frame's lower edge lies at 100 - 450 = -350 and the bar's upper edge at -450 + 30 =
    // -420, which leaves a gap of 70.
    progressBar = Element(fullScreen->GetTransform(), "Progress", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                          {900, 60}, {0, -450});
    progressBar->AddComponent<UiImage>()->color = Color(1, 1, 1, 0.25f);
    SceneObject* fill = Element(progressBar->GetTransform(), "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    UiImage* fillImage = fill->AddComponent<UiImage>();
    fillImage->color = TEST_BADGE;
    fillImage->imageType = ImageType::FILLED;
    fillImage->fillAmount = 0;
    progress = fillImage;

    // Pinned by its top right corner, so 40 and 60 units are the gaps to the panel's right and top
    // edges.
    SceneObject* close =
        Element(fullScreen->GetTransform(), "Close", {1, 1}, {1, 1}, {1, 1}, {220, 130}, {-40, -60});
    close->AddComponent<UiImage>()->color = Color(1, 1, 1, 0.9f);
    Button* button = close->AddComponent<Button>();
    closeLabel = Label(close->GetTransform(), "Text", {0, 0}, {1, 1}, {}, {}, 56, "X");
    closeLabel->color = INK;
    // Points at the member instead of copying it, so a press reaches whichever network is set at
    // that moment. The pointer is good only while this overlay lives; the button sits below the
    // overlay's own object.
    std::weak_ptr<SimulatedAdNetwork>* source = &network;
    button->clicked.Add([source] {
        if (auto n = source->lock()) n->CloseShowing();
    });
    closeButton = button;
    fullScreen->SetActive(false);

    // The audio ad's logo button: bottom left, offsets 20 and 220 and size 64 in points (2.5 canvas units
    // each), grey.
    audioLogo = Element(root, "TestAudioLogo", {0, 0}, {0, 0}, {0, 0}, {160, 160}, {50, 550});
    audioLogo->AddComponent<UiImage>()->color = Color(0.55f, 0.55f, 0.58f, 1);
    Label(audioLogo->GetTransform(), "Text", {0, 0}, {1, 1}, {}, {}, 30, "TEST\nAUDIO\nAD")->color = INK;
    audioLogo->SetActive(false);
}

void TestAdOverlay::LateUpdate() {
    PlayOnManager* audio = PlayOnManager::Instance();
    audioLogo->SetActive(audio && audio->GetSdk().IsPlaying());
    // The lock is held for the whole method, which keeps the pointer into the network taken below
    // valid.
    std::shared_ptr<SimulatedAdNetwork> n = network.lock();
    banner->SetActive(n && n->IsBannerVisible());
    const std::optional<SimulatedAdNetwork::Showing>* showing = n ? &n->GetShowing() : nullptr;
    bool full = showing && showing->has_value();
    fullScreen->SetActive(full);
    if (!full) return;
    const SimulatedAdNetwork::Showing& ad = **showing;
    bool rewarded = ad.format == AdFormat::REWARDED_VIDEO;
    float left = std::max(0.0f, ad.duration - ad.elapsed);
    if (rewarded) {
        title->SetText("Test rewarded video\nWatch to the end for the reward");
        // Rounded up: 1.2 seconds left reads as 2, and 0 appears only when the video has run its
        // full length.
        countdown->SetText("Reward in " + std::to_string(int(std::ceil(left))) + " s");
        // A video of length 0 counts as full, which also avoids dividing by zero.
        progress->SetFillAmount(ad.duration > 0 ? ad.elapsed / ad.duration : 1);
        closeLabel->SetText("Skip");
    } else {
        title->SetText("Test interstitial");
        float wait = n->CloseCountdown();
        countdown->SetText(wait > 0 ? "Close in " + std::to_string(int(std::ceil(wait))) + " s" : "");
        closeLabel->SetText("X");
    }
    progressBar->SetActive(rewarded);
    // Follows the same rule as CloseShowing: a video can be skipped at any time, an interstitial
    // only after its countdown. With 1 second set and 0.3 elapsed, 0.7 is left, so the text reads
    // "Close in 1 s" and the button is hidden.
    closeButton->GetSceneObject().SetActive(rewarded || n->CloseCountdown() <= 0);
}

} // namespace Quenmar
