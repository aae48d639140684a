// Feeds arbitrary text to the INI reader: it must never crash, and whatever it accepts must survive
// being written out and read again unchanged.
#include "engine/data/Ini.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Writes a document back in the same dialect; a leading blank line keeps a key that begins with a
// byte order mark from being taken for one.
std::string Write(const Engine::IniDocument& document, const Engine::IniSyntax& syntax) {
    std::string out = "\n";
    for (const Engine::IniProperty& p : document.globals)
        out += p.key + syntax.assignment + p.value + "\n";
    for (const Engine::IniSection& s : document.sections) {
        out += syntax.sectionStart + s.name + syntax.sectionEnd + "\n";
        for (const Engine::IniProperty& p : s.properties)
            out += p.key + syntax.assignment + p.value + "\n";
    }
    return out;
}

bool SameProperties(const std::vector<Engine::IniProperty>& a, const std::vector<Engine::IniProperty>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].value != b[i].value) return false;
    return true;
}

void Check(std::string_view text, const Engine::IniSyntax& syntax) {
    Engine::Result<Engine::IniDocument> first = Engine::ParseIni(text, syntax);
    if (!first) {
        if (!first.Error().starts_with("line ")) std::abort();
        return;
    }
    Engine::Result<Engine::IniDocument> second = Engine::ParseIni(Write(first.Value(), syntax), syntax);
    if (!second) std::abort();
    const Engine::IniDocument& a = first.Value();
    const Engine::IniDocument& b = second.Value();
    if (!b.warnings.empty() || !SameProperties(a.globals, b.globals) ||
        a.sections.size() != b.sections.size())
        std::abort();
    for (size_t i = 0; i < a.sections.size(); ++i)
        if (a.sections[i].name != b.sections[i].name ||
            !SameProperties(a.sections[i].properties, b.sections[i].properties))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(text, Engine::IniSyntax{});
    Check(text, Engine::IniSyntax{";", "[[", "]]", ":"});
    return 0;
}
