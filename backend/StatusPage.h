// The status page: a plain HTML view of the stored traffic (devices, events by name, recent events,
// impressions, campaigns, requests) that reloads itself, so a person can watch a game session live.
#pragma once

#include "backend/Catalog.h"
#include "backend/Records.h"

#include <string>

namespace BackendServer {

// The whole page. Every stored text is HTML-escaped; ids are shortened, tokens never shown.
std::string RenderStatusPage(const StatusSummary& summary, const Catalog& catalog, int refreshSeconds);
// The same summary as JSON, for scripts.
std::string StatusJson(const StatusSummary& summary);
// Text made safe inside HTML elements and attribute values.
std::string EscapeHtml(const std::string& text);

} // namespace BackendServer
