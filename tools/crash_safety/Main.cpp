// crash-safety: runs the headless game through its own flow with the steering bot, many times over one data
// folder, and kills it with SIGKILL at random moments. After every run each file must parse by its layout,
// the played levels and the cash must not have gone backwards, and the game must not have found damage;
// after a last clean run no temporary file may be left. Exit 0 when every run passed.
//   crash-safety --exe build/tall-order --content-dir content --work DIR [--runs 50] [--seed S]
#include "engine/app/LaunchOptions.h"
#include "engine/data/File.h"
#include "engine/data/Json.h"
#include "engine/data/SaveFile.h"
#include "game/ShopSaveFile.h"
#include "quenmar/PlayedLevelsFile.h"
#include "quenmar/utilities/Utils.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each pass of the loop in `main` forks the game on one shared data folder, lets it run for a
// random time and reads back what it left. `RunOnce` reports how the child ended, and
// `CheckFolder` decodes each file and fills a snapshot of cash and played levels. The snapshot is
// compared with that of the last run without faults, so progress builds up from run to run and a
// loss shows as a number going down. A short run with a long time limit closes the test, and the
// folder is then searched for leftover temporary files.
constexpr std::array FLAGS = {
    Engine::FlagSpec{"--exe", Engine::FlagValue::TEXT, "FILE", "the game's executable"},
    Engine::FlagSpec{"--work", Engine::FlagValue::TEXT, "DIR", "a folder for the runs' data (emptied first)"},
    Engine::FlagSpec{"--runs", Engine::FlagValue::NUMBER, "N", "how many runs (default 50)"},
    Engine::FlagSpec{"--max-delay-ms", Engine::FlagValue::NUMBER, "MS",
                     "the latest moment of a kill after the start (default 300)"},
};

// What the data folder held after a run.
struct Snapshot {
    // Stays 0 when the save is absent or does not decode, so a lost save shows as cash going back
    // once an earlier run had some.
    int64_t cash = 0;
    size_t playedLevels = 0;
};

// The outcome of one run: how it ended and what it left.
struct Run {
    bool killed = false;
    int exitStatus = 0;
};

// Starts `args[0]` as a child process and returns once it has ended and been reaped. `delayMs`
// counts polls with a millisecond's sleep between them, so the real delay is somewhat longer. With
// 0 the child is polled once and then killed.
Run RunOnce(const std::vector<std::string>& args, int delayMs) {
    Run run;
    pid_t child = ::fork();
    if (child == 0) {
        // The child's output is thrown away so that only this tool's fault lines reach the
        // terminal.
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // The pointers refer to the strings in `args`, which stay alive until `execv` replaces the
        // process. The list must end with a null pointer. If `execv` fails, `_exit` ends the child
        // with 127, which the caller reports as a bad exit status.
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Wait up to the kill moment in steps of a millisecond, then kill if it still runs.
    int status = 0;
    for (int waited = 0;; ++waited) {
        // WNOHANG returns at once while the child still runs, so the loop can keep count of the
        // time.
        pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (waited >= delayMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        timespec step{0, 1'000'000};
        ::nanosleep(&step, nullptr);
    }
    // Judged from the status and not from having called `kill`: a child that ended by itself
    // between the last poll and the signal still counts as a normal exit.
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // A death by signal becomes 128 plus its number, as shells do it: a segmentation fault (11)
    // gives 139, which is never mistaken for a normal exit with 0.
    run.exitStatus =
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return run;
}

// True for a non-empty name followed by ".tmp-" and exactly six more characters, 11 in all. For
// "shop.bin.tmp-a1B2c3" the mark is at 8 and the size is 19, so it matches.
bool IsTemporary(const std::string& name) {
    size_t at = name.rfind(".tmp-");
    return at != std::string::npos && at > 0 && name.size() == at + 11;
}

// Checks every file of the folder by its layout; fills `snapshot`; returns the faults found.
std::vector<std::string> CheckFolder(const fs::path& data, Snapshot& snapshot) {
    std::vector<std::string> faults;
    for (const auto& entry : fs::directory_iterator(data)) {
        std::string name = entry.path().filename().string();
        // A kill in the middle of a write may leave a temporary file half written, so its content
        // is not judged here; `main` counts these files separately.
        if (name.starts_with("tall-order.log") || IsTemporary(name)) continue;
        Engine::Result<std::string> bytes = Engine::ReadFile(entry.path());
        if (!bytes) {
            faults.push_back(bytes.Error());
            continue;
        }
        const std::string& b = bytes.Value();
        // Tested before the known names, so a kept copy is reported as found damage and not as an
        // unexpected file.
        if (name.find(".damaged") != std::string::npos) {
            faults.push_back("the game found damage and kept " + name);
        } else if (name == GeneralGame::ShopSaveFile::FILE_NAME) {
            GeneralGame::ShopSaveFile::Read read = GeneralGame::ShopSaveFile::Decode(b);
            size_t count = read.hashes.size();
            // The size must match to the byte: three hashes need 8 + 16 * 3 = 56 bytes. This
            // catches missing or extra bytes that decoding alone might let pass. `cash` is
            // optional and is tested here before it is read below.
            if (!read.error.empty() || read.version != 1 || !read.cash || b.size() != 8 + 16 * count)
                faults.push_back(
                    name + " does not parse: " + (read.error.empty() ? "bad size or version" : read.error));
            else
                snapshot.cash = *read.cash;
        } else if (name == Quenmar::PlayedLevelsFile::SAVED_FILE_NAME) {
            Quenmar::PlayedLevelsFile::Read read = Quenmar::PlayedLevelsFile::Decode(b);
            // The same exact size test with a header of 4 bytes: three hashes need 52.
            if (!read.error.empty() || read.version != 1 || b.size() != 4 + 16 * read.hashes.size())
                faults.push_back(
                    name + " does not parse: " + (read.error.empty() ? "bad size or version" : read.error));
            else
                snapshot.playedLevels = read.hashes.size();
        } else if (name == "settings.json") {
            // With exceptions turned off, broken text gives a discarded value, which is not an
            // object and so fails the next test. An empty object passes; otherwise each entry
            // needs a string "t" and a "v".
            nlohmann::json root = nlohmann::json::parse(b, nullptr, false);
            bool ok = root.is_object();
            if (ok)
                for (auto& [key, v] : root.items())
                    ok = ok && v.is_object() && v.contains("t") && v.contains("v") && v["t"].is_string();
            if (!ok) faults.push_back("settings.json does not parse");
        } else if (name == "config.bin") {
            // The cached remote configuration: the JSON text the backend sent.
            Engine::Result<Engine::Json> read = Engine::ParseJson(b);
            if (!read || !read.Value().is_object()) faults.push_back(name + " does not parse: " + read.Error());
        } else if (name.ends_with(".bin")) {
            // The framework's object files (queued events).
            if (Engine::Result<Engine::Json> read = Quenmar::Utils::DeserializeObject(b); !read)
                faults.push_back(name + " does not parse: " + read.Error());
        } else {
            // Unknown names are faults, so a new kind of file written by the game needs its own
            // branch above.
            faults.push_back("unexpected file " + name);
        }
    }
    return faults;
}

int Usage(const std::string& error) {
    std::fprintf(stderr, "crash-safety: %s\n%s", error.c_str(),
                 Engine::LaunchOptions::Usage("crash-safety", FLAGS).c_str());
    // Status 2 marks a wrong command line, apart from 1 for failed runs.
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Engine::LaunchOptions options;
    std::string error;
    if (!Engine::LaunchOptions::Parse(argc, argv, options, error, FLAGS)) return Usage(error);
    if (options.help) {
        std::fputs(Engine::LaunchOptions::Usage("crash-safety", FLAGS).c_str(), stdout);
        return 0;
    }
    auto exe = options.GetValue("--exe");
    auto work = options.GetValue("--work");
    if (!exe || !work || options.contentDir.empty())
        return Usage("--exe, --work and --content-dir are needed");
    long runs = std::stol(options.GetValue("--runs").value_or("50"));
    int maxDelay = std::stoi(options.GetValue("--max-delay-ms").value_or("300"));
    fs::path data = fs::path(*work) / "data";
    // The whole work folder goes, not just the data folder in it. Starting empty makes the zeros
    // in `last` a true starting point.
    fs::remove_all(*work);
    fs::create_directories(data);

    // One generator supplies the frame count, the kill delay and the game's seed, in that order
    // for each run. Adding or moving a draw changes the sequence that a given `--seed` produces.
    std::mt19937 random(options.seedGiven ? options.seed : uint32_t(std::time(nullptr)));
    std::printf("crash-safety: %ld runs, seed %u\n", runs, options.seedGiven ? options.seed : 0u);
    Snapshot last;
    long killed = 0, failures = 0, leftovers = 0;
    // The executable comes first because `RunOnce` takes the first entry as the path to run.
    auto args = [&](long frames, uint32_t seed) {
        return std::vector<std::string>{*exe,          "--headless",         "--bot",
                                        "steer",       "--frames",           std::to_string(frames),
                                        "--seed",      std::to_string(seed), "--data-dir",
                                        data.string(), "--content-dir",      options.contentDir};
    };
    for (long i = 0; i < runs; ++i) {
        long frames = std::uniform_int_distribution<long>(60, 8000)(random);
        int delay = std::uniform_int_distribution<int>(0, maxDelay)(random);
        Run run = RunOnce(args(frames, uint32_t(random())), delay);
        killed += run.killed;
        std::vector<std::string> faults;
        // A killed run has status 137 by design, so only runs that ended in another way are judged
        // by their status.
        if (!run.killed && run.exitStatus != 0)
            faults.push_back("the run exited with status " + std::to_string(run.exitStatus));
        Snapshot now;
        std::vector<std::string> found = CheckFolder(data, now);
        faults.insert(faults.end(), found.begin(), found.end());
        if (now.cash < last.cash)
            faults.push_back("cash went back from " + std::to_string(last.cash) + " to " +
                             std::to_string(now.cash));
        if (now.playedLevels < last.playedLevels)
            faults.push_back("played levels went back from " + std::to_string(last.playedLevels) + " to " +
                             std::to_string(now.playedLevels));
        // Leftovers are only counted at this point, since a killed run is allowed to leave them.
        // One that stays for several runs is counted after each.
        for (const auto& entry : fs::directory_iterator(data))
            leftovers += IsTemporary(entry.path().filename().string());
        for (const std::string& f : faults)
            std::printf("run %ld (frames %ld, kill at %d ms%s): %s\n", i + 1, frames, delay,
                        run.killed ? "" : ", ended first", f.c_str());
        failures += !faults.empty();
        // Only a run without faults moves the baseline. If cash drops from 120 to 80, later runs
        // are still compared with 120 until one reaches it again.
        if (faults.empty()) last = now;
    }
    // One run that is not killed: it clears what killed writes left, and nothing of ours may remain.
    Run clean = RunOnce(args(2, 1), 60'000);
    if (clean.killed || clean.exitStatus != 0) {
        std::printf("the last clean run failed with status %d\n", clean.exitStatus);
        ++failures;
    }
    for (const auto& entry : fs::directory_iterator(data))
        if (IsTemporary(entry.path().filename().string())) {
            std::printf("temporary file left behind: %s\n", entry.path().filename().c_str());
            ++failures;
        }
    std::printf(
        "crash-safety: %ld runs, %ld killed, %ld ended by themselves, %ld temporary files seen after a kill "
        "(removed at the next start), cash %lld, played levels %zu: %s\n",
        runs, killed, runs - killed, leftovers, static_cast<long long>(last.cash), last.playedLevels,
        failures ? "FAILED" : "passed");
    return failures ? 1 : 0;
}
