#include "engine/core/ProcessMemory.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

constexpr size_t PAGES = 4;

// The resident kilobytes of the mapping that starts at `at`, from /proc/self/smaps; -1 when it is not there.
long ResidentKbOf(const void* at) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool found = false;
    while (std::getline(smaps, line)) {
        unsigned long begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2 && line.find(' ') < 40)
            found = begin == reinterpret_cast<unsigned long>(at);
        long kb = 0;
        if (found && std::sscanf(line.c_str(), "Rss: %ld", &kb) == 1) return kb;
    }
    return -1;
}

// A file of a few pages, each filled with its own letter, mapped as code.
class CodeFile : public ::testing::Test {
protected:
    void SetUp() override {
        page = size_t(::sysconf(_SC_PAGESIZE));
        path = fs::temp_directory_path() / ("tall-code-" + std::to_string(::getpid()));
        std::string bytes;
        for (size_t p = 0; p < PAGES; ++p)
            bytes.append(page, char('a' + p));
        std::ofstream(path, std::ios::binary) << bytes;
        fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // Pages not yet written back count as changed, as a library being rewritten would: write them.
        ASSERT_EQ(::fsync(fd), 0);
    }
    void TearDown() override {
        if (fd >= 0) ::close(fd);
        fs::remove(path);
    }
    // Maps the file privately, readable and executable; nullptr where this system forbids executable files
    // in the temporary folder.
    char* MapAsCode(int extraProtection = 0) {
        void* at = ::mmap(nullptr, PAGES * page, PROT_READ | PROT_EXEC | extraProtection, MAP_PRIVATE, fd, 0);
        return at == MAP_FAILED ? nullptr : static_cast<char*>(at);
    }
    static int Touch(const char* at, size_t bytes, size_t step) {
        int sum = 0;
        for (size_t i = 0; i < bytes; i += step)
            sum += *static_cast<const volatile char*>(at + i);
        return sum;
    }

    size_t page = 4096;
    fs::path path;
    int fd = -1;
};

} // namespace

TEST_F(CodeFile, CleanCodeIsGivenBackAndReadsTheSameAfterwards) {
    char* code = MapAsCode();
    if (!code) GTEST_SKIP() << "executable mappings of temporary files are not allowed here";
    Touch(code, PAGES * page, page);
    ASSERT_GT(ResidentKbOf(code), 0);

    EXPECT_GE(ProcessMemory::ReleaseCodePages(), PAGES * page);
    EXPECT_EQ(ResidentKbOf(code), 0);
    // The next read maps the file's pages again.
    for (size_t p = 0; p < PAGES; ++p) {
        EXPECT_EQ(code[p * page], char('a' + p));
        EXPECT_EQ(code[p * page + page - 1], char('a' + p));
    }
    ::munmap(code, PAGES * page);
}

TEST_F(CodeFile, CodeWithPrivateChangesIsLeftAlone) {
    // As a debugger's breakpoint does: one byte of the code changed in this process only. Dropping the
    // mapping's pages would silently undo the change, so the whole mapping is kept.
    char* code = MapAsCode(PROT_WRITE);
    if (!code) GTEST_SKIP() << "executable mappings of temporary files are not allowed here";
    code[page + 7] = 'Z';
    ASSERT_EQ(::mprotect(code, PAGES * page, PROT_READ | PROT_EXEC), 0);
    Touch(code, PAGES * page, page);
    long before = ResidentKbOf(code);
    ASSERT_GT(before, 0);

    ProcessMemory::ReleaseCodePages();
    EXPECT_EQ(ResidentKbOf(code), before);
    EXPECT_EQ(code[page + 7], 'Z');
    EXPECT_EQ(code[0], 'a');
    ::munmap(code, PAGES * page);
}

TEST(ProcessMemory, ResidentSizeIsReportedAndPeakIsNoSmaller) {
    ProcessMemory::ReturnFreeHeap();
    ProcessMemory::Resident r = ProcessMemory::ReadResident();
    EXPECT_GT(r.now, 0u);
    EXPECT_GE(r.peak, r.now);
}
#endif
