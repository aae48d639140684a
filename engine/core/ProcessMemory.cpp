#include "engine/core/ProcessMemory.h"

#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine::ProcessMemory {

#if defined(__linux__)
namespace {

struct CodeMapping {
    unsigned long begin = 0, end = 0;
    bool candidate = false; // executable, read-only, backed by a file
    long residentKb = 0;
    long changedKb = 0; // dirty, anonymous (copied on write) or locked
};

// One line of /proc/self/smaps that starts a mapping: "begin-end perms offset dev inode [path]".
bool ParseHeader(const char* line, CodeMapping& out) {
    unsigned long begin = 0, end = 0, offset = 0, inode = 0;
    char perms[8] = {}, device[32] = {};
    if (std::sscanf(line, "%lx-%lx %7s %lx %31s %lu", &begin, &end, perms, &offset, device, &inode) != 6)
        return false;
    out = CodeMapping{};
    out.begin = begin;
    out.end = end;
    out.candidate =
        std::strlen(perms) >= 3 && perms[0] == 'r' && perms[1] == '-' && perms[2] == 'x' && inode != 0;
    return true;
}

// The resident and changed sizes of a mapping's field line ("Private_Dirty:   12 kB").
void ParseField(const char* line, CodeMapping& m) {
    static const char* const changed[] = {"Private_Dirty:", "Shared_Dirty:", "Anonymous:", "Locked:"};
    long kb = 0;
    if (std::sscanf(line, "Rss: %ld", &kb) == 1) {
        m.residentKb = kb;
        return;
    }
    for (const char* name : changed) {
        size_t n = std::strlen(name);
        if (std::strncmp(line, name, n) == 0 && std::sscanf(line + n, "%ld", &kb) == 1) m.changedKb += kb;
    }
}

std::vector<CodeMapping> ReadCodeMappings() {
    std::vector<CodeMapping> mappings;
    FILE* file = std::fopen("/proc/self/smaps", "r");
    if (!file) return mappings;
    char line[4096];
    CodeMapping current;
    bool inMapping = false;
    while (std::fgets(line, sizeof(line), file)) {
        CodeMapping header;
        // Field lines start with a capital letter; mapping lines with a hexadecimal address.
        if (line[0] >= 'A' && line[0] <= 'Z') {
            if (inMapping) ParseField(line, current);
        } else if (ParseHeader(line, header)) {
            if (inMapping && current.candidate) mappings.push_back(current);
            current = header;
            inMapping = true;
        }
    }
    if (inMapping && current.candidate) mappings.push_back(current);
    std::fclose(file);
    return mappings;
}

} // namespace

size_t ReleaseCodePages() {
    size_t released = 0;
    for (const CodeMapping& m : ReadCodeMappings()) {
        if (m.residentKb == 0 || m.changedKb != 0) continue;
        // On a private file mapping without private pages this only drops the page table entries.
        if (madvise(reinterpret_cast<void*>(m.begin), m.end - m.begin, MADV_DONTNEED) == 0)
            released += size_t(m.residentKb) * 1024;
    }
    return released;
}

Resident ReadResident() {
    Resident r;
    FILE* file = std::fopen("/proc/self/status", "r");
    if (!file) return r;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof(line), file)) {
        if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) r.now = size_t(kb) * 1024;
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) r.peak = size_t(kb) * 1024;
    }
    std::fclose(file);
    return r;
}
#else
size_t ReleaseCodePages() {
    return 0;
}

Resident ReadResident() {
    return {};
}
#endif

void ReturnFreeHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace Engine::ProcessMemory
