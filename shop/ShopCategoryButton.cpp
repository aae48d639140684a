/*
 * Shows a shop category's icon and translated name on a tab and tints the tab by selection. Init
 * keeps the category pointer, which the language listener reads later to translate the name again,
 * so the category must outlive the tab's use of it. The listener also captures this, which is why
 * OnDestroy has to end the subscription that OnStart opened.
 */
#include "shop/ShopCategoryButton.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "events/EventListener.h"
#include "game/ShopCatalogue.h"
#include "localization/Localization.h"

#include <cctype>

namespace Shop {

std::string ShopCategoryButton::TextKey(const GeneralGame::ShopCategoryData& data) {
    std::string key = "UI_";
    // The cast keeps toupper defined for characters whose plain char value is negative.
    for (char c : data.name)
        key += char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

void ShopCategoryButton::Init(const GeneralGame::ShopCategoryData* category) {
    if (!category) return;
    data = category;
    if (Engine::RawImage* i = icon.Get()) i->texture = data->iconPath;
    if (Engine::Text* t = categoryNameText.Get()) t->SetText(Localization::GetTextWithID(TextKey(*data)));
}

void ShopCategoryButton::SetHightlight(bool value) {
    highlighted = value;
    if (Engine::UiImage* img = buttonImage.Get()) img->color = value ? highlightColor : normalColor;
}

void ShopCategoryButton::OnStart() {
    if (EventListener* events = EventListener::Instance())
        languageSubscription = events->SubscribeLanguageChanged([this] {
            // data is tested too, since the language can change before Init has supplied a
            // category.
            if (Engine::Text* t = categoryNameText.Get(); t && data)
                t->SetText(Localization::GetTextWithID(TextKey(*data)));
        });
}

void ShopCategoryButton::OnDestroy() {
    // The subscription stays 0 when no EventListener existed at OnStart, and then there is nothing
    // to end.
    if (EventListener* events = EventListener::Instance(); events && languageSubscription)
        events->UnsubscribeLanguageChanged(languageSubscription);
    languageSubscription = 0;
    if (Engine::RawImage* i = icon.Get()) i->texture.clear();
}

void ShopCategoryButton::Bind(Engine::ClassBuilder<ShopCategoryButton>& b) {
    b.Field("highlightColor", &ShopCategoryButton::highlightColor)
        .Field("normalColor", &ShopCategoryButton::normalColor);
    b.Field("icon", &ShopCategoryButton::icon).Field("buttonImage", &ShopCategoryButton::buttonImage);
    b.Field("categoryNameText", &ShopCategoryButton::categoryNameText);
}

} // namespace Shop
