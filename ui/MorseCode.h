// International Morse code for a-z and 0-9, written with "0" for a dot and "1" for a dash ("01" is a, "1000"
// is b, "01111" is 1). The settings screen's sound switches key the debug code with it.
#pragma once

#include <optional>
#include <string>

namespace MorseCode {

// The character of a signal, or nothing for a signal not in the table.
std::optional<char> Decode(const std::string& signal);

} // namespace MorseCode
