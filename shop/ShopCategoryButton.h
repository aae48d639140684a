// One shop tab of the home screen: the category's icon and localised name, highlighted while selected.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <string>

namespace GeneralGame {
struct ShopCategoryData;
}

namespace Shop {

class ShopCategoryButton : public Engine::Component {
public:
    Engine::Color highlightColor = Engine::Color::White();
    Engine::Color normalColor{0.8f, 0.8f, 0.8f, 1};
    Engine::Handle<Engine::RawImage> icon;
    Engine::Handle<Engine::UiImage> buttonImage;
    Engine::Handle<Engine::Text> categoryNameText;

    // Nothing for null data.
    void Init(const GeneralGame::ShopCategoryData* data);
    const GeneralGame::ShopCategoryData* GetData() const { return data; }
    void SetHightlight(bool value);
    bool IsHighlighted() const { return highlighted; }

    // "UI_" + the category name in upper case ("outfit" reads UI_OUTFIT).
    static std::string TextKey(const GeneralGame::ShopCategoryData& data);

    // The name follows a language change.
    void OnStart() override;
    void OnDestroy() override;

    static void Bind(Engine::ClassBuilder<ShopCategoryButton>& b);

private:
    const GeneralGame::ShopCategoryData* data = nullptr;
    bool highlighted = false;
    int languageSubscription = 0;
};

} // namespace Shop
