/*
 * Parses a language's text table in one pass over views of the input, copying only what goes into
 * the result. A malformed line costs just itself: it is reported and parsing goes on.
 */
#include "localization/TextTable.h"

namespace {

bool IsBlank(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\f' && c != '\v') return false;
    return true;
}

std::string ExpandLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs a following character, so a lone backslash at the end of the text is kept as it
        // stands.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

TextTableResult ParseTextTable(std::string_view text) {
    TextTableResult result;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // One past the size ends the loop after a last line without a line feed; "a|b" sets start
        // to 4.
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        // A table saved with CR LF would otherwise end every text with a stray carriage return.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || IsBlank(line)) continue;
        ++result.contentLines;
        size_t bar = line.find('|');
        if (bar == std::string_view::npos) {
            result.errors.push_back(std::string(line) + " - the line has no '|' between id and text");
            continue;
        }
        std::string id(line.substr(0, bar));
        std::string_view rest = line.substr(bar + 1);
        std::string_view value = rest.substr(0, rest.find('|'));
        // try_emplace leaves an existing entry untouched, so a repeated id keeps its first text.
        result.table.try_emplace(std::move(id), ExpandLineBreaks(value));
    }
    return result;
}
