/*
 * Connects the UI toolkit's C++ classes and enumerators to the names that scene and template files
 * use for them. One call does all the work: component classes go into the registry passed in,
 * under names starting with "Engine.", while the enumeration tables go through RegisterEnumNames,
 * which takes no registry. The two halves complement each other, since a component's enum settings
 * can be spelled in words only when the value has an entry in its table.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiConfetti.h"

namespace Engine {

void RegisterUiTypes(TypeRegistry& registry) {
    // Data refers to the string, not to the C++ class. A class can be renamed without touching any
    // file, but a changed string no longer matches the files that were written with it.
    registry.RegisterComponent<RectTransform>("Engine.RectTransform");
    registry.RegisterComponent<Canvas>("Engine.Canvas");
    registry.RegisterComponent<CanvasGroup>("Engine.CanvasGroup");
    // The names differ here: data says "Engine.Image" and gets a UiImage.
    registry.RegisterComponent<UiImage>("Engine.Image");
    registry.RegisterComponent<RawImage>("Engine.RawImage");
    registry.RegisterComponent<Text>("Engine.Text");
    registry.RegisterComponent<WorldText>("Engine.WorldText");
    registry.RegisterComponent<Button>("Engine.Button");
    registry.RegisterComponent<GridLayoutGroup>("Engine.GridLayoutGroup");
    registry.RegisterComponent<ScrollRect>("Engine.ScrollRect");
    registry.RegisterComponent<UiConfetti>("Engine.UiConfetti");
    // Each name is paired with its enumerator explicitly, so reordering an enum does not change
    // what a name means. A new enumerator needs its own pair here before data can name it.
    RegisterEnumNames<CanvasRenderMode>(
        {{"SCREEN_SPACE", CanvasRenderMode::SCREEN_SPACE}, {"WORLD_SPACE", CanvasRenderMode::WORLD_SPACE}});
    RegisterEnumNames<ImageType>(
        {{"SIMPLE", ImageType::SIMPLE}, {"FILLED", ImageType::FILLED}, {"SLICED", ImageType::SLICED}});
    RegisterEnumNames<FillMethod>({{"HORIZONTAL", FillMethod::HORIZONTAL},
                                   {"VERTICAL", FillMethod::VERTICAL},
                                   {"RADIAL_360", FillMethod::RADIAL_360}});
    RegisterEnumNames<GridConstraint>({{"FLEXIBLE", GridConstraint::FLEXIBLE},
                                       {"FIXED_COLUMN_COUNT", GridConstraint::FIXED_COLUMN_COUNT},
                                       {"FIXED_ROW_COUNT", GridConstraint::FIXED_ROW_COUNT}});
    // Three rows crossed with three columns, row first: MIDDLE_LEFT is the middle row at the left
    // edge.
    RegisterEnumNames<UiAlignment>({{"UPPER_LEFT", UiAlignment::UPPER_LEFT},
                                    {"UPPER_CENTER", UiAlignment::UPPER_CENTER},
                                    {"UPPER_RIGHT", UiAlignment::UPPER_RIGHT},
                                    {"MIDDLE_LEFT", UiAlignment::MIDDLE_LEFT},
                                    {"MIDDLE_CENTER", UiAlignment::MIDDLE_CENTER},
                                    {"MIDDLE_RIGHT", UiAlignment::MIDDLE_RIGHT},
                                    {"LOWER_LEFT", UiAlignment::LOWER_LEFT},
                                    {"LOWER_CENTER", UiAlignment::LOWER_CENTER},
                                    {"LOWER_RIGHT", UiAlignment::LOWER_RIGHT}});
    RegisterEnumNames<HorizontalAlign>({{"LEFT", HorizontalAlign::LEFT},
                                        {"CENTER", HorizontalAlign::CENTER},
                                        {"RIGHT", HorizontalAlign::RIGHT}});
    RegisterEnumNames<VerticalAlign>(
        {{"TOP", VerticalAlign::TOP}, {"MIDDLE", VerticalAlign::MIDDLE}, {"BOTTOM", VerticalAlign::BOTTOM}});
    RegisterEnumNames<TextDirection>({{"AUTO", TextDirection::AUTO},
                                      {"LEFT_TO_RIGHT", TextDirection::LEFT_TO_RIGHT},
                                      {"RIGHT_TO_LEFT", TextDirection::RIGHT_TO_LEFT}});
}

} // namespace Engine
