/*
 * Checks clip loading from two sides: small WAV files built byte by byte, good and damaged, and
 * the real sound files of the game. The helpers write a header and samples into memory, ClipFiles
 * puts them on disk, and AudioClip::Load reads them back as 16-bit samples or gives an error. The
 * content tests need TALL_CONTENT_DIR and skip themselves without it; they measure level, layout
 * and loop seams through ExpectCleanClip.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

using namespace Engine;

namespace {

// WAV numbers are little-endian, so the lowest byte goes first whatever the machine's own order:
// 0x01020304 becomes 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// A canonical PCM WAV; dataBytesClaimed lets a test lie about the size in the header.
std::vector<uint8_t> Wav(int channels, int rate, int bits, const std::vector<uint8_t>& data,
                         int64_t dataBytesClaimed = -1) {
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    // A negative claim means the true size. Otherwise the claimed one goes into both size fields
    // of the header, while the data appended stays as it is.
    uint32_t claimed = dataBytesClaimed < 0 ? uint32_t(data.size()) : uint32_t(dataBytesClaimed);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36, plus the
    // data.
    Put32(out, 36 + claimed);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, uint16_t(channels));
    Put32(out, uint32_t(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
    Put32(out, uint32_t(rate * channels * bits / 8));
    Put16(out, uint16_t(channels * bits / 8));
    Put16(out, uint16_t(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, claimed);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    for (int16_t s : samples)
        Put16(out, uint16_t(s));
    return out;
}

// An unset variable comes back as an empty string, since building a std::string from null is
// undefined. The content tests take empty as the sign to skip.
std::string ContentDir() {
    const char* dir = std::getenv("TALL_CONTENT_DIR");
    return dir ? dir : "";
}

// Writes bytes to a file of its own under the test's temporary folder.
class ClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the running test's name, so tests of this fixture that run at the
        // same time don't delete each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("tall-audio-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = (dir / name).string();
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is handed to Load.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    std::filesystem::path dir;
};

} // namespace

// The same six samples are six frames in mono and three in stereo, which shows that FrameCount is
// counted per channel while Samples holds every value.
TEST_F(ClipFiles, ReadsPcmWavInItsOwnLayout) {
    std::vector<int16_t> samples{0, 1000, -1000, 32767, -32768, 5};
    ClipLoadResult mono = AudioClip::Load(Write("mono.wav", Wav(1, 22050, 16, Pcm16(samples))));
    ASSERT_TRUE(mono) << mono.error;
    EXPECT_EQ(mono.clip->Samples(), samples);
    EXPECT_EQ(mono.clip->Channels(), 1);
    EXPECT_EQ(mono.clip->SampleRate(), 22050);
    EXPECT_NEAR(mono.clip->Length(), 6.0 / 22050.0, 1e-12);

    ClipLoadResult stereo = AudioClip::Load(Write("stereo.wav", Wav(2, 44100, 16, Pcm16(samples))));
    ASSERT_TRUE(stereo) << stereo.error;
    EXPECT_EQ(stereo.clip->Channels(), 2);
    EXPECT_EQ(stereo.clip->FrameCount(), 3);

    // 8-bit WAV is unsigned around 128; it comes out as 16-bit around 0.
    ClipLoadResult eight = AudioClip::Load(Write("eight.wav", Wav(1, 8000, 8, {128, 255, 0})));
    ASSERT_TRUE(eight) << eight.error;
    ASSERT_EQ(eight.clip->Samples().size(), 3u);
    EXPECT_EQ(eight.clip->Samples()[0], 0);
    // Scaling 255 by a plain shift gives (255 - 128) * 256 = 32512. The looser limit also accepts
    // a decoder that stretches it to full scale.
    EXPECT_GT(eight.clip->Samples()[1], 32000);
    EXPECT_EQ(eight.clip->Samples()[2], -32768);
}

// Every case is written to the same bad.bin, and the error has to name that file. The truncated
// case keeps 30 bytes, which ends inside the format block, before any data.
TEST_F(ClipFiles, BadFilesGiveAnErrorAndNoClip) {
    std::vector<int16_t> second(22050, 100);
    std::vector<uint8_t> valid = Wav(1, 22050, 16, Pcm16(second));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"riff header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"truncated header", std::vector<uint8_t>(valid.begin(), valid.begin() + 30)},
        {"no channels", Wav(0, 22050, 16, Pcm16(second))},
        {"zero rate", Wav(1, 0, 16, Pcm16(second))},
        {"no samples", Wav(1, 22050, 16, {})},
        {"odd bit depth", Wav(1, 22050, 13, Pcm16(second))},
        {"ogg magic then garbage", {'O', 'g', 'g', 'S', 0, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        ClipLoadResult result = AudioClip::Load(Write("bad.bin", c.bytes));
        EXPECT_FALSE(result) << c.name;
        EXPECT_NE(result.error.find("bad.bin"), std::string::npos) << c.name << ": " << result.error;
    }
    ClipLoadResult missing = AudioClip::Load((dir / "nowhere.wav").string());
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("cannot be opened"), std::string::npos) << missing.error;
}

// The header promises about 2 GB and only 200 bytes follow, so a loader that believed it would
// read far outside the file.
TEST_F(ClipFiles, WavThatClaimsMoreDataThanItHoldsIsNotReadPastItsEnd) {
    std::vector<uint8_t> lying = Wav(1, 22050, 16, Pcm16(std::vector<int16_t>(100, 7)), 0x7ffffff0);
    ClipLoadResult result = AudioClip::Load(Write("lying.wav", lying));
    // SDL either refuses it or keeps only what is there; never more.
    if (result)
        EXPECT_LE(result.clip->Samples().size(), 100u);
    else
        EXPECT_FALSE(result.error.empty());
}

TEST(AudioClip, ReadsOggVorbis) {
    std::filesystem::path ogg =
        std::filesystem::path(TALL_TEST_SOURCE_DIR) / "engine/audio/data" / "UI_ACCEPT.ogg";
    ClipLoadResult result = AudioClip::Load(ogg.string());
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.clip->Channels(), 1);
    EXPECT_EQ(result.clip->SampleRate(), 22050);
    EXPECT_NEAR(result.clip->Length(), 0.16, 0.01);
    int peak = 0;
    for (int16_t s : result.clip->Samples())
        peak = std::max(peak, std::abs(int(s)));
    // The peak as a share of full scale in decibels: -3 dB is about 0.71, a sample near 23200. The
    // margin of 1 dB covers what lossy coding does to single peaks.
    EXPECT_NEAR(20.0 * std::log10(peak / 32767.0), -3.0, 1.0) << "decoded at the level it was made";

    // The same stream cut short is damaged, not a crash.
    std::ifstream in(ogg, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(bytes.size() / 3);
    EXPECT_FALSE(AudioClip::Decode(bytes, "cut.ogg"));
}

// Zero and three channels and a zero rate are refused with null. An odd sample count is accepted,
// since {1, 2, 3} in stereo still holds one whole frame.
TEST(AudioClip, FromSamplesRefusesImpossibleLayouts) {
    EXPECT_EQ(AudioClip::FromSamples({1, 2}, 0, 22050, "x"), nullptr);
    EXPECT_EQ(AudioClip::FromSamples({1, 2}, 3, 22050, "x"), nullptr);
    EXPECT_EQ(AudioClip::FromSamples({1, 2}, 1, 0, "x"), nullptr);
    auto clip = AudioClip::FromSamples({1, 2, 3}, 2, 22050, "x");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->FrameCount(), 1) << "a half frame is dropped";
    // The second clip lives until the end of this statement, so the two ids are compared while
    // both clips exist.
    EXPECT_NE(clip->Id(), AudioClip::FromSamples({1, 2}, 2, 22050, "x")->Id());
}

// A clip in the layout and at the level the game expects; a loop runs on into its start without a click.
static void ExpectCleanClip(const std::string& name, bool loop) {
    ClipLoadResult result = AudioClip::Load(ContentDir() + "/" + name);
    // A failed ASSERT leaves only this helper, so the caller's loop goes on and the remaining
    // clips are still checked.
    ASSERT_TRUE(result) << name << ": " << result.error;
    const AudioClip& clip = *result.clip;
    EXPECT_EQ(clip.Channels(), 1) << name;
    EXPECT_EQ(clip.SampleRate(), 22050) << name;
    const std::vector<int16_t>& s = clip.Samples();
    int peak = 0;
    for (int16_t v : s)
        peak = std::max(peak, std::abs(int(v)));
    // The floor of 1 keeps the logarithm finite for a silent clip, which then comes out near -90
    // dB and fails the lower limit. The allowed peaks lie roughly between 8200 and 29200.
    double peakDb = 20.0 * std::log10(std::max(peak, 1) / 32767.0);
    EXPECT_LT(peakDb, -1.0) << name << " leaves headroom";
    EXPECT_GT(peakDb, -12.0) << name << " is not near silent";
    if (loop) {
        // Seamless: the step from the last sample to the first is like any other step.
        double meanStep = 0.0;
        for (size_t i = 1; i < s.size(); ++i)
            meanStep += std::abs(s[i] - s[i - 1]);
        meanStep /= double(s.size() - 1);
        // With a mean step of 200 the seam may jump by less than 864. The fixed 64 leaves some
        // room for quiet tracks, whose mean step is close to 0.
        EXPECT_LT(std::abs(s.back() - s.front()), 4.0 * meanStep + 64.0) << name;
    } else {
        // No click at either end.
        EXPECT_LT(std::abs(int(s.front())), 200) << name;
        EXPECT_LT(std::abs(int(s.back())), 200) << name;
    }
}

// The authored clip list: every entry loads, in the layout and at the level the game expects.
TEST(AudioClipContent, EveryListedClipLoadsCleanly) {
    if (ContentDir().empty()) GTEST_SKIP() << "TALL_CONTENT_DIR is not set";
    std::ifstream listFile(ContentDir() + "/Sounds/clips.json");
    ASSERT_TRUE(listFile);
    nlohmann::json list = nlohmann::json::parse(listFile, nullptr, false);
    // Parsing was told not to throw, so broken JSON arrives as a value that isn't an object. That
    // has to be tested first, because indexing such a value by key would throw.
    ASSERT_TRUE(list.is_object() && list["clips"].is_array());
    // A clip's place in the list is its sound id, so order matters as much as count. The first two
    // and the last entry are pinned to catch a shifted list.
    ASSERT_EQ(list["clips"].size(), 34u) << "one clip per sound id, 0 to 33";
    EXPECT_EQ(list["clips"][0], "Sounds/SFX_SONIC_BRAND.wav");
    EXPECT_EQ(list["clips"][1], "Sounds/BGM.wav");
    EXPECT_EQ(list["clips"][33], "Sounds/SFX_ROLL.wav");

    // These three are held to the seam test, the others to quiet ends. A new looping sound has to
    // be added here, or it is judged as a one-shot.
    const std::set<std::string> loops{"Sounds/BGM.wav", "Sounds/SFX_GRIND.wav", "Sounds/SFX_ROLL.wav"};
    for (const auto& entry : list["clips"]) {
        std::string name = entry.get<std::string>();
        ExpectCleanClip(name, loops.count(name) > 0);
    }
    ClipLoadResult music = AudioClip::Load(ContentDir() + "/Sounds/BGM.wav");
    ASSERT_TRUE(music);
    EXPECT_GE(music.clip->Length(), 20.0);
    EXPECT_LE(music.clip->Length(), 30.0);
}

// Level music is named by file in the level scenes: every background track is a clean 20-30 s loop.
TEST(AudioClipContent, EveryBackgroundTrackLoopsCleanly) {
    if (ContentDir().empty()) GTEST_SKIP() << "TALL_CONTENT_DIR is not set";
    int tracks = 0;
    for (const auto& file : std::filesystem::directory_iterator(ContentDir() + "/Sounds")) {
        std::string stem = file.path().stem().string();
        // Tracks are found by the BGM prefix and the .wav ending, so a new one is tested without
        // being listed anywhere.
        if (stem.rfind("BGM", 0) != 0 || file.path().extension() != ".wav") continue;
        ++tracks;
        ExpectCleanClip("Sounds/" + stem + ".wav", true);
        ClipLoadResult music = AudioClip::Load(file.path().string());
        ASSERT_TRUE(music) << stem;
        EXPECT_GE(music.clip->Length(), 20.0) << stem;
        EXPECT_LE(music.clip->Length(), 30.0) << stem;
    }
    // Also keeps the test from passing when the folder holds no matching file and the loop checks
    // nothing.
    EXPECT_GT(tracks, 1) << "levels choose between several tracks";
}
