// Byte strings written out by hand, for tests that check file layouts to the byte.
#pragma once

#include <initializer_list>
#include <string>

namespace TestSupport {

// One char per value: Bytes({1, 0, 0xD2}) is "\x01\x00\xD2".
inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(char(v));
    return out;
}

} // namespace TestSupport
