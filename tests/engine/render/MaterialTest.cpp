// Material properties by name, shared materials against per-object instances, textures and the UI batch. No
// GL.
#include "engine/render/Material.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

#include <gtest/gtest.h>

using namespace Engine;

// Each test builds its own objects and drives one step of how surfaces reach the screen:
// properties set by name or id, slots that hand out a shared material or a private clone, images
// loaded or replaced by a fallback, and quads merged into draw commands. The log's sink list is
// reached through static calls, so a test that listens to it must also unhook itself. Expected
// values are small enough to work out by hand.
TEST(Material, ColourPropertiesAreSetAndReadByName) {
    // The names colour packs recolour; any of them may be set on any material.
    const char* names[] = {"_Color",    "_HColor",   "_SColor",   "_Tint",     "_Color1_F",
                           "_Color2_F", "_Color1_B", "_Color2_B", "_Color1_L", "_Color2_L",
                           "_Color1_R", "_Color2_R", "_Color1_T", "_Color2_T", "_Color1_D",
                           "_Color2_D", "_ColorTop", "_ColorMid", "_ColorBot"};
    Material m(ShaderKind::LIT);
    // The 19 names get reds from 0 to 18 / 20 = 0.9, all different, so two names sharing a slot
    // would show up below.
    for (size_t i = 0; i < std::size(names); ++i)
        m.SetColor(names[i], Color(float(i) / 20.0f, 0, 0));
    // Reading starts only after every write, so a later name overwriting an earlier one is caught.
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(m.GetColor(names[i]).r, float(i) / 20.0f) << names[i];
    // Setting again replaces, not adds.
    m.SetColor("_Tint", Color::Green());
    EXPECT_EQ(m.GetColor("_Tint"), Color::Green());
    // Still 19 after the second write to _Tint. This must run before _RimColor is added, and it
    // also means a new LIT material brings no colour from outside the list.
    EXPECT_EQ(m.Colors().size(), std::size(names));
    // Unknown names are kept; unset ones read back as the fallback.
    m.SetColor("_RimColor", Color::Blue());
    EXPECT_EQ(m.GetColor("_RimColor"), Color::Blue());
    EXPECT_FALSE(m.HasColor("_Never"));
    EXPECT_EQ(m.GetColor("_Never", Color::Red()), Color::Red());
    EXPECT_EQ(m.MainColor(), m.GetColor("_Color"));
}

TEST(Material, PropertyIdsAreStable) {
    PropertyId a = Material::PropertyToId("_ColorBot");
    EXPECT_EQ(Material::PropertyToId("_ColorBot"), a);
    EXPECT_NE(Material::PropertyToId("_ColorTop"), a);
    EXPECT_EQ(Material::PropertyName(a), "_ColorBot");
    Material m;
    // Written through the id and read back through the name: both routes must reach the same
    // entry.
    m.SetFloat(a, 2.5f);
    EXPECT_EQ(m.GetFloat("_ColorBot"), 2.5f) << "floats and colours share names but not storage";
    EXPECT_EQ(m.GetColor("_ColorBot", Color::Clear()), Color::Clear());
}

TEST(MaterialSlot, InstanceIsClonedOnceAndLeavesTheSharedOneAlone) {
    auto shared = Material::Make(ShaderKind::LIT, "road");
    shared->SetMainColor(Color::Red());
    MaterialSlot first(shared), second(shared);
    EXPECT_EQ(first.Get(), second.Get());

    // The first request makes the clone. The reference is kept so that the next request can be
    // compared by address, not by value.
    Material& own = first.Instance();
    own.SetMainColor(Color::Blue());
    EXPECT_EQ(&first.Instance(), &own) << "a second request gives the same instance";
    EXPECT_TRUE(first.HasInstance());
    EXPECT_NE(first.Get()->Id(), shared->Id()) << "instances sort as their own material";
    EXPECT_EQ(shared->MainColor(), Color::Red());
    EXPECT_EQ(second.Get()->MainColor(), Color::Red());
    EXPECT_EQ(first.Get()->MainColor(), Color::Blue());

    // Recolouring the shared material reaches every object still on it, not the instance.
    shared->SetMainColor(Color::Green());
    // The second slot holds the material itself, not a copy, so a change made after the slot was
    // built is visible through it.
    EXPECT_EQ(second.Get()->MainColor(), Color::Green());
    EXPECT_EQ(first.Get()->MainColor(), Color::Blue());

    // Assigning a shared material drops the instance, even when it is the one the slot started
    // with.
    first.SetShared(shared);
    EXPECT_FALSE(first.HasInstance());
    EXPECT_EQ(first.Get(), shared);
}

TEST(Texture, MissingFileGivesMagentaAndAnErrorNamingIt) {
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::ERROR) errors.emplace_back(line);
    });
    auto t = Texture::Load("/nonexistent/Textures/Ground.png");
    // The sink writes to a local vector, so it is removed before any ASSERT can leave the test
    // early.
    Log::RemoveSink(sink);
    EXPECT_TRUE(t->IsFallback());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/Textures/Ground.png"), std::string::npos);
    const uint8_t* p = t->Pixels().At(0, 0);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 255);
}

TEST(Texture, PngRoundTripKeepsPixels) {
    Image image(3, 2);
    for (int i = 0; i < 6; ++i) {
        // Pixel i sits at column i % 3, row i / 3. Pixel 5 is (200, 55, 5, 250): no channel
        // overflows a byte, and the varying alpha shows whether it survives the file.
        uint8_t* p = image.At(i % 3, i / 3);
        p[0] = uint8_t(i * 40), p[1] = uint8_t(255 - i * 40), p[2] = uint8_t(i), p[3] = uint8_t(100 + i * 30);
    }
    std::string path = ::testing::TempDir() + "/roundtrip.png";
    ASSERT_TRUE(image.SavePng(path));
    auto t = Texture::Load(path);
    ASSERT_FALSE(t->IsFallback());
    EXPECT_EQ(t->Width(), 3);
    EXPECT_EQ(t->Height(), 2);
    EXPECT_EQ(t->Pixels().pixels, image.pixels);
}

TEST(ImageCompare, CountsPixelsBeyondTheTolerance) {
    Image a(4, 4, 100, 100, 100), b(4, 4, 100, 100, 100);
    b.At(0, 0)[0] = 104; // within a tolerance of 5
    b.At(1, 0)[2] = 110; // beyond it
    b.At(2, 0)[3] = 0;   // alpha counts too
    ImageDiff d = CompareImages(a, b, 5);
    EXPECT_TRUE(d.sameSize);
    // Pixels (1, 0), off by 10, and (2, 0), off by 255 in alpha, count; (0, 0), off by 4, does
    // not.
    EXPECT_EQ(d.differingPixels, 2);
    EXPECT_EQ(d.maxChannelDelta, 255);
    EXPECT_DOUBLE_EQ(d.differingFraction, 2.0 / 16.0);
    EXPECT_FALSE(CompareImages(a, Image(4, 3), 5).sameSize);
}

TEST(UiBatch, MergesRunsThatShareTextureAndClip) {
    Texture atlas(Image(4, 4, 255, 255, 255), "atlas");
    Texture other(Image(4, 4, 255, 255, 255), "other");
    UiBatch batch;
    batch.AddQuad(&atlas, {0, 0, 10, 10});
    batch.AddQuad(&atlas, {10, 0, 10, 10}); // same run
    batch.AddQuad(&other, {20, 0, 10, 10}); // new texture
    batch.PushClip({0, 0, 100, 50});
    batch.AddQuad(&other, {0, 0, 10, 10}); // same texture, new clip
    batch.PushClip({50, 20, 100, 100});
    batch.AddQuad(&other, {0, 0, 10, 10}); // nested clip: intersection
    batch.PopClip();
    batch.PopClip();
    batch.AddQuad(&other, {0, 0, 10, 10}); // unclipped again
    const auto& c = batch.Commands();
    // Six quads give five commands, as only the first two share both texture and clip. At 4
    // vertices and 6 indices a quad, that makes 24 vertices, with the second command starting at
    // index 12.
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].indexCount, 12u);
    EXPECT_EQ(c[1].firstIndex, 12u);
    EXPECT_TRUE(c[2].clipped);
    // The outer clip spans x 0 to 100 and y 0 to 50, the inner one starts at (50, 20): what
    // remains is 50 wide and 30 high.
    EXPECT_EQ(c[3].clip.x, 50.0f);
    EXPECT_EQ(c[3].clip.width, 50.0f);
    EXPECT_EQ(c[3].clip.height, 30.0f);
    EXPECT_FALSE(c[4].clipped);
    EXPECT_EQ(batch.Vertices().size(), 24u);
    // The uv rect's corners follow the quad's corners: bottom-left gets (x, y), top-right (x + w, y + h).
    batch.Clear();
    // A quad may come without a texture. Vertex 0 is the bottom-left corner and vertex 2 the
    // top-right, at uv (0.25 + 0.25, 0.5 + 0.5).
    batch.AddQuad(nullptr, {0, 0, 8, 8}, {0.25f, 0.5f, 0.25f, 0.5f});
    EXPECT_EQ(batch.Vertices()[0].uv, Vector2(0.25f, 0.5f));
    EXPECT_EQ(batch.Vertices()[2].uv, Vector2(0.5f, 1.0f));
    EXPECT_EQ(batch.Vertices()[2].position, Vector2(8, 8));
}
