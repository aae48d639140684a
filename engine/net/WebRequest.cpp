/*
 * Finds headers by name for requests and responses through one case-insensitive comparison, and
 * turns statuses into text. Both lookups scan in order and stop at the first match.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>

namespace Engine {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads as many characters from b as a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, so a plain char
               // must become unsigned first.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

void WebRequest::SetHeader(std::string_view name, std::string_view value) {
    for (WebHeader& header : headers)
        if (EqualsIgnoringCase(header.name, name)) {
            header.value = value;
            return;
        }
    headers.push_back({std::string(name), std::string(value)});
}

// The view points into this response's headers and is valid only while they stay unchanged.
std::string_view WebResponse::Header(std::string_view name) const {
    for (const WebHeader& header : headers)
        if (EqualsIgnoringCase(header.name, name)) return header.value;
    return {};
}

const char* ToString(WebStatus status) {
    switch (status) {
    case WebStatus::IN_PROGRESS:
        return "IN_PROGRESS";
    case WebStatus::SUCCESS:
        return "SUCCESS";
    case WebStatus::NETWORK_ERROR:
        return "NETWORK_ERROR";
    case WebStatus::HTTP_ERROR:
        return "HTTP_ERROR";
    case WebStatus::DATA_ERROR:
        return "DATA_ERROR";
    case WebStatus::CANCELED:
        return "CANCELED";
    case WebStatus::INVALID_REQUEST:
        return "INVALID_REQUEST";
    }
    return "UNKNOWN";
}

} // namespace Engine
