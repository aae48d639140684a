// Speed of the text engine: laying out a screenful of HUD-like labels in the game's languages.
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayouter.h"
#include "engine/text/TextRasterizer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Short labels as the HUD and the shop show them, one language after another.
const char* const LABELS[] = {
    "Level 12",           "<sprite=0> 1,250", "المستوى 12",      "关卡 12",
    "Niveau 12",          "Stufe 12",         "レベル 12",       "레벨 12",
    "Nível 12",           "Уровень 12",       "Nivel 12",        "Cấp độ 12",
    "x3 <sprite=0>",      "Tap to play",      "انقر للعب",       "点击开始",
    "Touchez pour jouer", "Tippen",           "タップ",          "탭하여 시작",
    "Toque para jogar",   "Нажмите",          "Toca para jugar", "Chạm để chơi",
    "<b>NEW!</b>",
};
constexpr int LABEL_COUNT = 1000;

bool LoadFonts(Engine::FontLibrary& fonts) {
    std::vector<std::string> candidates;
    if (const char* dir = std::getenv("TALL_CONTENT_DIR")) candidates.push_back(dir);
    candidates.insert(candidates.end(), {"content", "../content", "../../content"});
    for (const std::string& dir : candidates)
        if (fonts.LoadConfig(dir + "/Fonts/fonts.json")) return true;
    return false;
}

std::vector<std::string> MakeLabels() {
    std::vector<std::string> labels;
    const int kinds = int(sizeof(LABELS) / sizeof(LABELS[0]));
    for (int i = 0; i < LABEL_COUNT; ++i) {
        std::string label = LABELS[i % kinds];
        if (i % 3 == 0) label += " " + std::to_string(i); // counters change, so not every label repeats
        labels.push_back(std::move(label));
    }
    return labels;
}

void RunLayout(benchmark::State& state, bool coldWidths) {
    Engine::FontLibrary fonts;
    if (!LoadFonts(fonts)) {
        state.SkipWithError("fonts.json not found; set TALL_CONTENT_DIR");
        return;
    }
    Engine::TextLayouter layouter(fonts);
    Engine::TextStyle style;
    style.size = 40;
    style.horizontalAlign = Engine::HorizontalAlign::CENTER;
    const std::vector<std::string> labels = MakeLabels();
    for (auto _ : state) {
        if (coldWidths) fonts.ClearMeasureCache();
        for (const std::string& label : labels)
            benchmark::DoNotOptimize(layouter.Layout(label, style, {240, 60}));
    }
    state.SetItemsProcessed(state.iterations() * LABEL_COUNT);
}

// Steady state: the same screens come back, so shaped widths are remembered.
void BM_LayoutThousandLabels(benchmark::State& state) {
    RunLayout(state, false);
}
BENCHMARK(BM_LayoutThousandLabels)->Unit(benchmark::kMillisecond);

// Every label shaped from scratch, as after a language change.
void BM_LayoutThousandLabelsColdWidths(benchmark::State& state) {
    RunLayout(state, true);
}
BENCHMARK(BM_LayoutThousandLabelsColdWidths)->Unit(benchmark::kMillisecond);

// Painting one outlined HUD label into its bitmap.
void BM_RenderOutlinedLabel(benchmark::State& state) {
    Engine::FontLibrary fonts;
    if (!LoadFonts(fonts)) {
        state.SkipWithError("fonts.json not found; set TALL_CONTENT_DIR");
        return;
    }
    Engine::TextLayouter layouter(fonts);
    Engine::TextRasterizer rasterizer(fonts);
    Engine::TextStyle style;
    style.size = 50;
    style.outline = {Engine::Color::Black(), 3};
    const Engine::TextLayout layout = layouter.Layout("Level 12 <sprite=0> 1,250", style, {400, 70});
    for (auto _ : state)
        benchmark::DoNotOptimize(rasterizer.Render(layout));
}
BENCHMARK(BM_RenderOutlinedLabel)->Unit(benchmark::kMicrosecond);

} // namespace
