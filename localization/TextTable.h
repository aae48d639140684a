// Reading a language's text table ("Localizations/<code>.txt"): one "id|text" per line, UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using TextTable = std::unordered_map<std::string, std::string>;

struct TextTableResult {
    TextTable table;
    // One message per line that was left out, already in the "<id> - <reason>" form of the log.
    std::vector<std::string> errors;
    // Lines that held something other than white space.
    int contentLines = 0;
};

// Lines split at line feeds; a trailing carriage return (files saved with CR LF) and a leading byte-order
// mark are dropped. Empty and white-space lines are skipped. The id is everything before the first "|",
// taken as it stands; the text runs to the second "|" or the end of the line, with each backslash-n
// turned into a line break. The first line of an id wins. A line without "|" is reported and skipped.
TextTableResult ParseTextTable(std::string_view text);
