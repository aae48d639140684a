// Damaged and unreadable save files and settings, played through as a player would: the game boots on
// them, the bot wins the first level (which saves cash and progress), and afterwards the player was told
// on screen and their bytes are still on disk.
#include "support/engine/RuntimeFixture.h"

#include "engine/app/Application.h"
#include "engine/data/File.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/TweenSystem.h"
#include "game/GameTypes.h"
#include "game/PlayerNotice.h"
#include "game/ShopSaveFile.h"
#include "heel/BotPlayer.h"
#include "heel/HeelGameData.h"
#include "quenmar/PlayedLevelsFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the player saw and the log said in one run.
struct Outcome {
    // Stays -1 when a run in a child process reports nothing back, which fails the tests' check
    // for 0.
    int exitCode = -1;
    std::vector<std::string> notices; // every notice of the run, in English
    std::string onScreen;             // the text the notice card showed first
    bool refusedWrite = false;        // a save over an unreadable file was attempted and refused
};

// Builds the string byte by byte, so zero bytes are kept; a plain literal would end at the first
// one.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(char(v));
    return s;
}

// 5,000 cash and two owned items.
std::string GoodShop() {
    // Little-endian header of 8 bytes: version 1, cash 0x1388 = 5000 in four bytes, item count 2.
    // Two 16-byte item entries follow, 40 bytes in all. The damaged cases below cut and patch at
    // these offsets.
    return Bytes({1, 0, 0x88, 0x13, 0, 0, 2, 0}) + std::string(16, '\x11') + std::string(16, '\x22');
}
// Four played levels.
std::string GoodGame() {
    // Version 1 and count 4 in two bytes each, then 16 bytes per level: 4 + 4 * 16 = 68 bytes.
    std::string s = Bytes({1, 0, 4, 0});
    for (char c : {'\x01', '\x02', '\x03', '\x04'})
        s += std::string(16, c);
    return s;
}
std::string GoodSettings() {
    // Each entry carries a type tag "t" beside its value "v"; the wrong_types case breaks the file
    // by making the two disagree.
    return R"({"LANGUAGE":{"t":"s","v":"FR"},"hasShowRate":{"t":"i","v":1},"old_player":{"t":"i","v":1}})";
}
std::string RandomBytes(size_t n) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(15);
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(char(random() & 0xFF));
    return s;
}

// Boots the game headless over `data` with a steering bot for long enough to win the first level.
Outcome Play(const fs::path& data) {
    Outcome outcome;
    // Must exist before the application, so that messages logged during boot are captured too.
    TestSupport::LogCapture log;
    Engine::LaunchOptions options;
    options.headless = true;
    options.frames = 3600;
    options.seed = 7;
    options.seedGiven = true;
    options.contentDir = std::getenv("TALL_CONTENT_DIR");
    options.dataDir = data.string();
    // Many cases play in one process, so what an earlier game left in static state is cleared
    // before the next boot.
    Heel::HeelGameData::ResetLocalState();
    Engine::Application app(options);
    Engine::Runtime& runtime = app.GetRuntime();
    // Types and systems have to be in place before Run loads the "Boot" scene.
    RegisterGameTypes(runtime.GetRegistry());
    runtime.AddSystem(std::make_unique<Engine::RenderSystem>());
    runtime.AddSystem(std::make_unique<Engine::PhysicsSystem>());
    auto* notices = runtime.AddSystem(std::make_unique<GeneralGame::PlayerNoticeSystem>(runtime));
    Engine::TweenSystem::Get();
    runtime.AddSystem(std::make_unique<Heel::BotSystem>(runtime, true));
    // The card's text on the first frame it is up.
    struct Watch : Engine::RuntimeSystem {
        // Both pointers are borrowed. The runtime owns the notice system, and the string belongs
        // to the Outcome, which is declared before the application and so outlives it.
        GeneralGame::PlayerNoticeSystem* notices;
        std::string* seen;
        // Writes only while the string is still empty, so later cards do not replace the first
        // text.
        void LateUpdate(float) override {
            GeneralGame::PlayerNoticeView* card = notices->GetView();
            if (seen->empty() && card && card->IsShowing() && card->message.Get())
                *seen = card->message.Get()->GetText();
        }
    };
    auto watch = std::make_unique<Watch>();
    watch->notices = notices;
    watch->seen = &outcome.onScreen;
    runtime.AddSystem(std::move(watch));
    outcome.exitCode = app.Run("Boot");
    // Collected after Run but while the application is alive, since the notices belong to its
    // runtime.
    for (const Engine::PlayerNotice& n : runtime.GetNotices().All())
        outcome.notices.push_back(n.english);
    // The refusal is known only by this log text; rewording the message in the game means changing
    // it here as well.
    outcome.refusedWrite = log.Contains("not saved: the file that is there could not be read");
    return outcome;
}

// As Play, but as an ordinary user: root reads every file whatever its permissions.
Outcome PlayWithoutRoot(const fs::path& data) {
    // Without root there is nothing to give up, so the game plays in this process. With root it
    // plays in a forked child, because dropping all three user ids cannot be undone and the test
    // process must keep its rights for later cases.
    if (::geteuid() != 0) return Play(data);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The group goes first: once the user id is no longer root, the process may not change its
        // group. _exit leaves without running the exit handlers and buffered output the child
        // inherited from the test process.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(3);
        Outcome o = Play(data);
        // The report is line based: exit code and refusal flag, such as "0 1", then the card's
        // text, then one notice per line. It relies on texts without line breaks.
        std::string report =
            std::to_string(o.exitCode) + " " + std::to_string(o.refusedWrite) + "\n" + o.onScreen + "\n";
        for (const std::string& n : o.notices)
            report += n + "\n";
        ssize_t written = ::write(pipeEnds[1], report.data(), report.size());
        ::_exit(written == ssize_t(report.size()) ? 0 : 4);
    }
    ::close(pipeEnds[1]);
    // The parent has closed its own write end by now; otherwise read would never see the end of
    // the pipe. Draining comes before waitpid because a child blocked on a full pipe could not
    // exit, and both would wait forever.
    std::string report;
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome o;
    std::istringstream lines(report);
    std::string line;
    // An empty report, as from a child that could not change user or crashed, leaves the defaults
    // in place, so the exit code remains -1.
    if (std::getline(lines, line) && !line.empty()) {
        std::istringstream first(line);
        first >> o.exitCode >> o.refusedWrite;
    }
    std::getline(lines, o.onScreen);
    while (std::getline(lines, line))
        o.notices.push_back(line);
    return o;
}

// BYTES is a readable file with bad contents, FOLDER a directory where the file belongs, and
// NO_PERMISSION a good file that nobody but root may read. Only the first can be copied aside and
// replaced; the other two must be left alone.
enum class Damage : int32_t { BYTES = 0, FOLDER = 1, NO_PERMISSION = 2 };

struct Case {
    const char* file;
    const char* what; // how the notice names the file's contents
    const char* name;
    Damage damage;
    std::string bytes; // what is on disk (for BYTES and NO_PERMISSION)
    // The default of -1 skips the cash check, for cases where no amount can be recovered.
    int keptCash = -1; // "shop.bin": the cash read before the damage, which the next save must keep
};

// GoogleTest finds this by name and uses it in failure messages instead of dumping the bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.file << " " << c.name;
}

class SaveDamage : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // Process id plus counter keeps parallel test processes and successive cases out of each
        // other's folders. The removal below clears what an earlier process with the same id may
        // have left.
        data = fs::temp_directory_path() /
               ("tall-damage-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(data);
        fs::create_directories(data);
        fs::permissions(data, fs::perms::all); // the unprivileged player of PlayWithoutRoot writes here
    }
    void TearDown() override {
        // The error code overloads keep cleanup from throwing, for example when the file does not
        // exist.
        std::error_code ec;
        fs::permissions(data / GetParam().file, fs::perms::owner_all, ec);
        fs::remove_all(data, ec);
    }
    fs::path data;
    // Static because GoogleTest makes a new fixture object for each case; a plain member would
    // restart at 0.
    static inline int counter = 0;
};

// Test names may hold only letters, digits and underscores, so "shop.bin" with "cut" becomes
// "shop_bin_cut". The file is part of the name because "cut" and others occur for several files,
// and names must be unique.
std::string Name(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.file) + "_" + info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

} // namespace

TEST_P(SaveDamage, ThePlayerIsToldAndTheirBytesStayOnDisk) {
    const Case& c = GetParam();
    fs::path file = data / c.file;
    if (c.damage == Damage::FOLDER) {
        // The inner folder is the marker checked at the end: it is gone if the game deletes, moves
        // or replaces the directory.
        fs::create_directories(file / "inside");
    } else {
        ASSERT_TRUE(Engine::WriteFileAtomic(file, c.bytes).Ok());
        // Permissions go last, once the bytes are on disk.
        if (c.damage == Damage::NO_PERMISSION) fs::permissions(file, fs::perms::none);
    }

    Outcome outcome = c.damage == Damage::NO_PERMISSION ? PlayWithoutRoot(data) : Play(data);

    EXPECT_EQ(outcome.exitCode, 0);
    ASSERT_FALSE(outcome.onScreen.empty()) << "no notice on screen";
    // rfind from position 0 matches only at the start, so this asks whether the card's text begins
    // with the name of the contents.
    EXPECT_EQ(outcome.onScreen.rfind(c.what, 0), 0u) << outcome.onScreen;
    // Ties the card to the runtime's list. That list holds English text, so the card must be in
    // English during these runs.
    EXPECT_NE(std::find(outcome.notices.begin(), outcome.notices.end(), outcome.onScreen),
              outcome.notices.end());
    // The run saved (the bot won a level) or, for an unreadable file, tried to and was refused.
    if (c.damage != Damage::BYTES) {
        EXPECT_TRUE(outcome.refusedWrite) << "no save was attempted in the run";
    }
    if (c.damage == Damage::FOLDER) {
        EXPECT_TRUE(fs::is_directory(file / "inside")) << "the folder in the file's place was touched";
        // The checks below read a file, and in this case there is none.
        return;
    }
    std::error_code ec;
    // Gives the test its read access back when it does not run as root.
    fs::permissions(file, fs::perms::owner_all, ec);
    Engine::Result<std::string> now = Engine::ReadFile(file);
    ASSERT_TRUE(now.Ok()) << now.Error();
    if (c.damage == Damage::NO_PERMISSION) {
        // The data folder is writable for the player, so replacing the file was possible;
        // unchanged bytes show that the game held back.
        EXPECT_EQ(now.Value(), c.bytes) << "an unreadable file was written over";
        return;
    }
    // Readable damage is replaced by a new save, with the old bytes kept beside it, as
    // "shop.bin.damaged" for "shop.bin". Even the empty file needs its empty copy.
    Engine::Result<std::string> copy = Engine::ReadFile(data / (std::string(c.file) + ".damaged"));
    ASSERT_TRUE(copy.Ok()) << copy.Error();
    EXPECT_EQ(copy.Value(), c.bytes) << "the damaged copy is not the player's bytes";
    if (c.keptCash >= 0) {
        GeneralGame::ShopSaveFile::Read saved = GeneralGame::ShopSaveFile::Decode(now.Value());
        EXPECT_TRUE(saved.error.empty()) << saved.error;
        // At least, not exactly, since winning the level adds cash. A save without cash gives -1
        // and fails, as keptCash is 0 or more here.
        EXPECT_GE(saved.cash.value_or(-1), c.keptCash);
    }
}

// Sizes are chosen against the good files. The shop cut at 20 keeps the 8-byte header, hence the
// 5000, but no whole item; the progress cut at 30 keeps one whole level and 10 bytes of the next;
// the settings cut at 40 ends inside a key. The zero-filled files have the full lengths of 40, 68
// and 90. Both huge counts claim 65535 entries with only one present.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveDamage,
    ::testing::Values(
        Case{"shop.bin", "Your cash and items", "empty", Damage::BYTES, ""},
        Case{"shop.bin", "Your cash and items", "cut", Damage::BYTES, GoodShop().substr(0, 20), 5000},
        Case{"shop.bin", "Your cash and items", "zero_filled", Damage::BYTES, std::string(40, '\0')},
        Case{"shop.bin", "Your cash and items", "random", Damage::BYTES, RandomBytes(64)},
        Case{"shop.bin", "Your cash and items", "huge_count", Damage::BYTES,
             Bytes({1, 0, 0x88, 0x13, 0, 0, 0xFF, 0xFF}) + std::string(16, '\x11'), 5000},
        Case{"shop.bin", "Your cash and items", "version_0", Damage::BYTES,
             std::string(2, '\0') + GoodShop().substr(2)},
        Case{"shop.bin", "Your cash and items", "folder", Damage::FOLDER, ""},
        Case{"shop.bin", "Your cash and items", "no_permission", Damage::NO_PERMISSION, GoodShop()},
        Case{"game.bin", "Your level progress", "cut", Damage::BYTES, GoodGame().substr(0, 30)},
        Case{"game.bin", "Your level progress", "zero_filled", Damage::BYTES, std::string(68, '\0')},
        Case{"game.bin", "Your level progress", "huge_count", Damage::BYTES,
             Bytes({1, 0, 0xFF, 0xFF}) + std::string(16, '\x05')},
        Case{"game.bin", "Your level progress", "version_0", Damage::BYTES,
             std::string(2, '\0') + GoodGame().substr(2)},
        Case{"game.bin", "Your level progress", "folder", Damage::FOLDER, ""},
        Case{"game.bin", "Your level progress", "no_permission", Damage::NO_PERMISSION, GoodGame()},
        Case{"settings.json", "Your settings", "empty", Damage::BYTES, ""},
        Case{"settings.json", "Your settings", "cut", Damage::BYTES, GoodSettings().substr(0, 40)},
        Case{"settings.json", "Your settings", "zero_filled", Damage::BYTES, std::string(90, '\0')},
        Case{"settings.json", "Your settings", "random", Damage::BYTES, RandomBytes(64)},
        Case{"settings.json", "Your settings", "wrong_types", Damage::BYTES,
             R"({"LANGUAGE":{"t":"i","v":"FR"},"old_player":{"t":"i","v":1}})"},
        Case{"settings.json", "Your settings", "folder", Damage::FOLDER, ""},
        Case{"settings.json", "Your settings", "no_permission", Damage::NO_PERMISSION, GoodSettings()}),
    Name);

TEST(DataFolder, AFolderThatCannotBeWrittenIsShownToThePlayerOnce) {
    fs::path parent = fs::temp_directory_path() / ("tall-readonly-" + std::to_string(::getpid()));
    fs::remove_all(parent);
    fs::create_directories(parent / "data");
    fs::permissions(parent, fs::perms::all);
    // Write access stays with the owner alone, so the user that PlayWithoutRoot changes to from
    // root can enter and read the folder but create nothing in it.
    fs::permissions(parent / "data", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    Outcome outcome = PlayWithoutRoot(parent / "data");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.onScreen.rfind("Your progress cannot be saved: cannot write in", 0), 0u)
        << outcome.onScreen;
    // Exactly one, however many saves fail during the run; a notice for each failed save would
    // break this.
    EXPECT_EQ(std::count(outcome.notices.begin(), outcome.notices.end(), outcome.onScreen), 1);
    fs::remove_all(parent);
}
