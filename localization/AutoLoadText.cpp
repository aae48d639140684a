/*
 * Keeps labels in step with the current language. Enabling a component refreshes it, and its start
 * subscribes the same Refresh to the language-changed event until it is destroyed. The text
 * components look their id up in Localization and set the result with its reading direction; the
 * font components copy the font set, and for screen labels optionally the size, from the current
 * LanguageInfo.
 */
#include "localization/AutoLoadText.h"

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"
#include "events/EventListener.h"
#include "localization/Localization.h"

#include <cctype>

namespace {

bool IsBlank(const std::string& s) {
    // The unsigned type matters: std::isspace is undefined for negative values, which UTF-8 bytes
    // above 127 would be in a signed char. An empty string counts as blank.
    for (unsigned char c : s)
        if (!std::isspace(c)) return false;
    return true;
}

char32_t UpperOf(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    // 0xF7 is the division sign in the middle of the letters. Example: é (0xE9) becomes É (0xC9).
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;                 // Latin-1
    // 0x131 and 0x149 are odd but have no capital one place below, so the pair rule would turn
    // them into a different letter.
    if (c >= 0x100 && c <= 0x17E && c != 0x131 && c != 0x138 && c != 0x149) { // Latin Extended-A pairs
        // Lower case is odd in most of this block but even in these two ranges: 0x101 gives 0x100,
        // and 0x13A gives 0x139.
        bool oddIsLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddIsLower ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
        return c;
    }
    if (c == 0x1A1 || c == 0x1B0) return c - 1;                 // Vietnamese ơ, ư
    if (c >= 0x1EA0 && c <= 0x1EFF && c % 2 == 1) return c - 1; // Vietnamese with tones
    // 0x3C2 is the final sigma; 32 below it there is no letter, so it stays as it is.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;  // Greek
    if (c >= 0x430 && c <= 0x44F) return c - 32;                // Cyrillic
    // These letters sit 80 above their capitals, not 32: ё (0x451) becomes Ё (0x401).
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

} // namespace

// Works on code points, since one letter may take several bytes. Each gives exactly one back, so ß
// stays ß instead of becoming SS.
std::string ToUpperText(const std::string& text) {
    std::vector<char32_t> points = Engine::Utf8::Decode(text);
    for (char32_t& c : points)
        c = UpperOf(c);
    return Engine::Utf8::Encode(points.data(), points.data() + points.size());
}

void LanguageRefresh::OnStart() {
    EventListener* listener = EventListener::Instance();
    if (!listener) {
        if (!subscribeOnlyWithListener)
            Engine::Log::Warning("[Quenmar] No EventListener: '", GetName(),
                                 "' will not follow language changes");
        return;
    }
    // The callback keeps a handle and checks it at each call, rather than holding a raw pointer to
    // the component.
    Engine::Handle<LanguageRefresh> self = this;
    subscription = listener->SubscribeLanguageChanged([self] {
        if (LanguageRefresh* r = self.Get()) r->Refresh();
    });
}

void LanguageRefresh::OnDestroy() {
    // Zero means there is nothing to undo, as when OnStart found no listener.
    if (subscription == 0) return;
    if (EventListener* listener = EventListener::Instance())
        listener->UnsubscribeLanguageChanged(subscription);
    subscription = 0;
}

namespace {

// Takes the text on the component's own object when none is set, as the refresh rules ask.
template <class T> T* LabelOf(Engine::Component& c, Engine::Handle<T>& field) {
    // A label found on the object is stored in the field, so later refreshes take it from there
    // without a second warning.
    if (T* t = field.Get()) return t;
    Engine::Log::Warning("[Quenmar] Missing update text for object: ", c.GetName());
    T* own = c.GetComponent<T>();
    field = own;
    return own;
}

void SetLocalized(Engine::Text* label, const std::string& id, bool upper) {
    if (!label) return;
    std::string text = Localization::GetTextWithID(id);
    // The engine lays right-to-left languages out itself: the label only needs the base direction.
    label->direction = Localization::GetTextDirection();
    // A blank translation leaves the label's old words in place, though its direction has already
    // been changed.
    if (text.empty() || IsBlank(text)) return;
    label->SetText(upper ? ToUpperText(text) : text);
}

} // namespace

void AutoLoadLocalizationUGUI::Refresh() {
    SetLocalized(LabelOf(*this, UpdateText), String_ID, isUpperCase);
}

void AutoLoadLocalization::Refresh() {
    SetLocalized(LabelOf(*this, UpdateText), String_ID, false);
}

void AutoLoadFontUGUI::Refresh() {
    Localization* l = Localization::Instance();
    const LanguageInfo* info = l ? l->CurrentLanguageInfo() : nullptr;
    if (!info) return;
    Engine::Text* label = LabelOf(*this, UpdateText);
    if (!label) return;
    // An empty font set name leaves the label's present font set alone.
    if (!info->RegularFont.empty()) label->fontSet = info->RegularFont;
    if (ShouldUpdateFontSize) label->fontSize = info->GetSize(fontSize);
}

void AutoLoadFont::Refresh() {
    Localization* l = Localization::Instance();
    const LanguageInfo* info = l ? l->CurrentLanguageInfo() : nullptr;
    if (!info) return;
    // Unlike LabelOf, this neither stores the label it finds nor warns that the field is unset.
    Engine::WorldText* label = UpdateText.Get() ? UpdateText.Get() : GetComponent<Engine::WorldText>();
    if (!label) return;
    if (!info->RegularFont.empty()) label->fontSet = info->RegularFont;
}

void AutoLoadLocalizationUGUI::Bind(Engine::ClassBuilder<AutoLoadLocalizationUGUI>& b) {
    b.Field("String_ID", &AutoLoadLocalizationUGUI::String_ID)
        .Field("UpdateText", &AutoLoadLocalizationUGUI::UpdateText);
    b.Field("isUpperCase", &AutoLoadLocalizationUGUI::isUpperCase);
}

void AutoLoadLocalization::Bind(Engine::ClassBuilder<AutoLoadLocalization>& b) {
    b.Field("String_ID", &AutoLoadLocalization::String_ID)
        .Field("UpdateText", &AutoLoadLocalization::UpdateText);
}

void AutoLoadFontUGUI::Bind(Engine::ClassBuilder<AutoLoadFontUGUI>& b) {
    b.Field("UpdateText", &AutoLoadFontUGUI::UpdateText)
        .Field("IsOutlineText", &AutoLoadFontUGUI::IsOutlineText);
    b.Field("fontSize", &AutoLoadFontUGUI::fontSize)
        .Field("ShouldUpdateFontSize", &AutoLoadFontUGUI::ShouldUpdateFontSize);
}

void AutoLoadFont::Bind(Engine::ClassBuilder<AutoLoadFont>& b) {
    b.Field("UpdateText", &AutoLoadFont::UpdateText).Field("IsOutlineText", &AutoLoadFont::IsOutlineText);
}

// LanguageRefresh has a pure virtual Refresh and cannot be created, so only its concrete
// subclasses are registered.
void RegisterAutoLoadTextTypes(Engine::TypeRegistry& registry) {
    registry.RegisterComponent<AutoLoadLocalizationUGUI>("AutoLoadLocalizationUGUI");
    registry.RegisterComponent<AutoLoadLocalization>("AutoLoadLocalization");
    registry.RegisterComponent<AutoLoadFontUGUI>("AutoLoadFontUGUI");
    registry.RegisterComponent<AutoLoadFont>("AutoLoadFont");
}
