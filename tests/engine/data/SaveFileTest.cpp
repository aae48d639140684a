/*
 * Tests reading save files, keeping copies of damaged ones, clearing leftover temporary files and
 * recognising zero-filled content, against real files on disk. The fixture creates a folder before
 * a test and deletes it afterwards, so expected names and counts can be exact. WriteFileAtomic
 * puts the files in place, and Read fetches what was stored.
 */
#include "engine/data/SaveFile.h"
#include "engine/data/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs running side by side out of each
        // other's folders.
        folder =
            fs::temp_directory_path() / ("tall-save-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // A failed read yields a marker text, so a comparison shows it as a plain mismatch.
    std::string Read(const fs::path& p) { return ReadFile(p).ValueOr("<missing>"); }
    fs::path folder;
};

} // namespace

TEST_F(SaveFileTest, ReadTellsMissingFromUnreadable) {
    EXPECT_EQ(ReadSaveFile(folder / "none.bin").state, SaveFileState::MISSING);
    ASSERT_TRUE(WriteFileAtomic(folder / "shop.bin", "abc").Ok());
    SaveFileRead read = ReadSaveFile(folder / "shop.bin");
    EXPECT_EQ(read.state, SaveFileState::READ);
    EXPECT_EQ(read.bytes, "abc");
    // A folder under the file's name exists but has no bytes to read, which gives the unreadable
    // case without touching permissions.
    fs::create_directories(folder / "game.bin");
    read = ReadSaveFile(folder / "game.bin");
    EXPECT_EQ(read.state, SaveFileState::UNREADABLE);
    EXPECT_NE(read.error.find("game.bin"), std::string::npos) << read.error;
    // A file below something that is not a folder cannot be there, but the path is not simply missing.
    EXPECT_EQ(ReadSaveFile(folder / "shop.bin" / "x").state, SaveFileState::UNREADABLE);
}

TEST_F(SaveFileTest, DamagedCopiesKeepGenerationsAndTheFirstCopies) {
    fs::path file = folder / "shop.bin";
    ASSERT_EQ(KeepDamagedCopy(file, "first").ValueOr({}), folder / "shop.bin.damaged");
    ASSERT_EQ(KeepDamagedCopy(file, "second").ValueOr({}), folder / "shop.bin.damaged-2");
    // The same damaged bytes again (the game started twice on the same file) take no new generation.
    ASSERT_EQ(KeepDamagedCopy(file, "first").ValueOr({}), folder / "shop.bin.damaged");
    // The plain name is generation one and -2 the second, so filling up starts at 3. The texts
    // differ because equal bytes would reuse an existing copy.
    for (int g = 3; g <= DAMAGED_COPY_GENERATIONS; ++g)
        ASSERT_TRUE(KeepDamagedCopy(file, "damage " + std::to_string(g)).Ok());
    // Every generation taken: the newest one is replaced, the first ones stay.
    std::string last = "shop.bin.damaged-" + std::to_string(DAMAGED_COPY_GENERATIONS);
    ASSERT_EQ(KeepDamagedCopy(file, "one more").ValueOr({}), folder / last);
    EXPECT_EQ(Read(folder / "shop.bin.damaged"), "first");
    EXPECT_EQ(Read(folder / "shop.bin.damaged-2"), "second");
    EXPECT_EQ(Read(folder / last), "one more");
    EXPECT_FALSE(fs::exists(folder / ("shop.bin.damaged-" + std::to_string(DAMAGED_COPY_GENERATIONS + 1))));

    Result<fs::path> nowhere = KeepDamagedCopy(folder / "no-folder" / "game.bin", "x");
    EXPECT_FALSE(nowhere.Ok());
}

TEST_F(SaveFileTest, StaleTemporaryFilesOfOurNamingAreRemovedAndNothingElse) {
    for (const char* name : {"shop.bin.tmp-Ab12Cd", "settings.json.tmp-XXXXXX", "tall-order.log.tmp-000000"})
        ASSERT_TRUE(WriteFileAtomic(folder / name, "partial").Ok());
    // Each name misses the pattern in one way: no .tmp- part, one character after it, seven
    // instead of six, nothing before it, or an underscore among the six.
    std::vector<std::string> kept = {"shop.bin", "notes.tmp-1", "a.tmp-1234567", ".tmp-abcdef",
                                     "x.tmp-ab_cde"};
    for (const std::string& name : kept)
        ASSERT_TRUE(WriteFileAtomic(folder / name, "mine").Ok());
    fs::create_directories(folder / "dir.tmp-abcdef");

    // Only the three files count; the folder stays although its name fits.
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder), 3);
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::is_directory(folder / "dir.tmp-abcdef"));
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder / "missing"), 0);
}

TEST_F(SaveFileTest, ZeroFilledMeansLongerThanAVersionField) {
    EXPECT_TRUE(IsZeroFilled(std::string(8, '\0')));
    EXPECT_FALSE(IsZeroFilled(std::string(2, '\0'))); // a bare version 0
    EXPECT_FALSE(IsZeroFilled(""));
    // One nonzero byte at the very end is enough, so the whole text matters.
    EXPECT_FALSE(IsZeroFilled(std::string(7, '\0') + "\x01"));
}
