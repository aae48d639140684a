// Layer names, masks and the symmetric collision matrix.
#include "engine/physics/CollisionLayers.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace Engine;

// CollisionLayers is checked as a name table and as a symmetric matrix whose revision number grows
// only on real changes. Unknown names and layers outside 0 to 31 must be absorbed quietly.
TEST(CollisionLayers, NamesResolveToLayersAndMasks) {
    CollisionLayers layers;
    layers.SetName(8, "Ground");
    layers.SetName(9, "Obstacle");
    EXPECT_EQ(layers.NameToLayer("Default"), 0);
    EXPECT_EQ(layers.NameToLayer("Obstacle"), 9);
    EXPECT_EQ(layers.NameToLayer("Rail"), -1);
    EXPECT_EQ(layers.NameToLayer(""), -1); // unnamed layers are not found by the empty name
    EXPECT_EQ(layers.GetName(8), "Ground");
    EXPECT_EQ(layers.GetName(40), "");
    int sink = Log::AddSink([](LogLevel, std::string_view) {});
    // The unknown name adds no bit, so the mask still holds just layers 8 and 9, which is 256 +
    // 512 = 768.
    EXPECT_EQ(layers.GetMask({"Ground", "Obstacle", "Rail"}), (1u << 8) | (1u << 9));
    layers.SetName(32, "Nowhere");
    Log::RemoveSink(sink);
}

TEST(CollisionLayers, MatrixIsSymmetricAndCountsItsChanges) {
    CollisionLayers layers;
    EXPECT_TRUE(layers.Collides(3, 31));
    uint64_t start = layers.Revision();
    layers.SetCollides(3, 31, false);
    EXPECT_FALSE(layers.Collides(3, 31));
    EXPECT_FALSE(layers.Collides(31, 3));
    // A fresh matrix lets every layer meet every other, so one cleared pair leaves all bits set
    // but one in each of the two rows.
    EXPECT_EQ(layers.CollisionMask(3), ~(1u << 31));
    EXPECT_EQ(layers.CollisionMask(31), ~(1u << 3));
    layers.SetCollides(31, 3, false); // no change, no new revision
    EXPECT_EQ(layers.Revision(), start + 1);
    layers.SetCollides(5, 5, false);
    EXPECT_FALSE(layers.Collides(5, 5));
    int sink = Log::AddSink([](LogLevel, std::string_view) {});
    layers.SetCollides(-1, 4, false);
    Log::RemoveSink(sink);
    EXPECT_FALSE(layers.Collides(-1, 4));
    // Only the 3/31 and 5/5 changes count; the repeated call and the invalid layer -1 leave the
    // revision alone.
    EXPECT_EQ(layers.Revision(), start + 2);
}
