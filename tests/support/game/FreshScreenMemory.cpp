// The screens remember a few things for the whole process (where the next home screen opens, the shop's
// last tab and pages), as a player's session should. Cases of this program share processes, so before each
// case that memory is put back to what a fresh start has, whatever ran before it.
#include "shop/ShopCategoryPanel.h"
#include "ui/HomeView.h"

#include <gtest/gtest.h>

namespace {

class FreshScreenMemory : public ::testing::EmptyTestEventListener {
public:
    // Nothing has run yet when the program starts: these are a fresh start's values.
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        location = HomeView::GetLocation();
        lastActiveTab = HomeView::lastActiveTab;
    }
    void OnTestStart(const ::testing::TestInfo&) override {
        HomeView::SetLocation(location);
        HomeView::lastActiveTab = lastActiveTab;
        Shop::ShopCategoryPanel::ClearPageCache();
    }

private:
    HomeView::Location location = HomeView::Location::START;
    int lastActiveTab = 0;
};

// Before main: the listener list takes ownership.
[[maybe_unused]] const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshScreenMemory);
    return true;
}();

} // namespace
