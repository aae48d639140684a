/*
 * Turns one complete Morse signal into its character by looking it up in a fixed table.
 */
#include "ui/MorseCode.h"

#include <map>

namespace MorseCode {

namespace {
// Built once, on first use, and shared.
const std::map<std::string, char>& Table() {
    static const std::map<std::string, char> table = [] {
        const char* letters[] = {"01",   "1000", "1010", "100",  "0",   "0010", "110",  "0000", "00",
                                 "0111", "101",  "0100", "11",   "10",  "111",  "0110", "1101", "010",
                                 "000",  "1",    "001",  "0001", "011", "1001", "1011", "1100"};
        const char* digits[] = {"11111", "01111", "00111", "00011", "00001",
                                "00000", "10000", "11000", "11100", "11110"};
        std::map<std::string, char> t;
        // The position gives the character: letters[2], "1010", becomes 'c', so the order of the
        // list matters.
        for (int i = 0; i < 26; ++i)
            t[letters[i]] = char('a' + i);
        for (int i = 0; i < 10; ++i)
            t[digits[i]] = char('0' + i);
        return t;
    }();
    return table;
}
} // namespace

std::optional<char> Decode(const std::string& signal) {
    // Only a whole signal matches: "0" is e but "00" is i, so the caller has to decide where a
    // signal ends.
    auto it = Table().find(signal);
    if (it == Table().end()) return std::nullopt;
    return it->second;
}

} // namespace MorseCode
