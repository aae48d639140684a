/*
 * Adds time limits to a web client that is shared through the current runtime. Get finds the
 * service among the runtime's systems or creates it on first use. Send and DownloadToFile start an
 * operation and note its deadline, which FrameStart checks before it polls the client. The address
 * helpers keep no state and work on text alone.
 */
#include "quenmar/utilities/WebService.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace Quenmar {

namespace {

double WallSeconds() {
    using namespace std::chrono;
    // A steady clock does not jump when the system time is changed, so deadlines keep their
    // length.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.x.y.z with digits only.
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    // Short forms such as "127.1" have too few dots and are refused.
    return dots == 3;
}

} // namespace

WebService* WebService::Get() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return nullptr;
    WebService* service = rt->GetSystem<WebService>();
    if (!service) service = rt->AddSystem(std::make_unique<WebService>());
    return service;
}

Engine::WebClient* WebService::Client() {
    WebService* service = Get();
    return service ? &service->client : nullptr;
}

std::shared_ptr<Engine::WebOperation> WebService::Send(Engine::WebRequest request) {
    // Read before the request is moved away, since its fields cannot be relied on afterwards.
    double timeout = request.timeoutSeconds;
    auto operation = client.Send(std::move(request));
    Watch(operation, timeout);
    return operation;
}

std::shared_ptr<Engine::WebOperation>
WebService::DownloadToFile(Engine::WebRequest request, std::filesystem::path path,
                           std::shared_ptr<Engine::DownloadBuffer> buffer) {
    double timeout = request.timeoutSeconds;
    auto operation = client.DownloadToFile(std::move(request), std::move(path), std::move(buffer));
    Watch(operation, timeout);
    return operation;
}

void WebService::Watch(const std::shared_ptr<Engine::WebOperation>& operation, double timeoutSeconds) {
    // The deadline holds the operation weakly, so waiting for it does not keep an abandoned
    // operation alive.
    if (timeoutSeconds > 0 && !operation->IsDone()) deadlines.push_back({operation, Now() + timeoutSeconds});
}

void WebService::SetClock(Clock newClock) {
    // Deadlines are stored as absolute times of the clock in use, so a clock should be set before
    // anything is sent.
    clock = std::move(newClock);
}

double WebService::Now() const {
    return clock ? clock() : WallSeconds();
}

void WebService::FrameStart(float /*unscaledDelta*/) {
    double now = Now();
    // An operation sent at 100 with a timeout of 5 expires in the first frame whose time is 105 or
    // later. Abandoned and finished operations just leave the list.
    std::erase_if(deadlines, [now](const Deadline& deadline) {
        std::shared_ptr<Engine::WebOperation> operation = deadline.operation.lock();
        if (!operation || operation->IsDone()) return true;
        if (now < deadline.at) return false;
        operation->Expire();
        return true;
    });
    client.Poll();
}

// Accepts https with anything after the scheme, but plain http only for the local machine. The
// text is lowercased first, so the case of scheme and host does not matter.
bool WebService::IsAllowedAddress(std::string_view url) {
    std::string lower = Lower(url);
    if (lower.rfind("https://", 0) == 0) return lower.size() > 8;
    if (lower.rfind("http://", 0) != 0) return false;
    std::string rest = lower.substr(7);
    size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    if (authority.find('@') != std::string::npos) return false; // user info could hide the real host
    std::string host = authority;
    if (!host.empty() && host[0] == '[') {
        // An IPv6 host contains colons itself, so it is cut at the bracket: "[::1]:80" gives
        // "[::1]". Without a closing bracket the text stays whole and fails the loopback test.
        size_t close = host.find(']');
        host = close == std::string::npos ? host : host.substr(0, close + 1);
    } else if (size_t colon = host.find(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    return IsLoopbackHost(host);
}

bool WebService::IsReservedInvalidHost(std::string_view url) {
    std::string lower = Lower(url);
    size_t scheme = lower.find("://");
    if (scheme == std::string::npos) return false;
    std::string rest = lower.substr(scheme + 3);
    std::string host = rest.substr(0, rest.find_first_of("/?#"));
    host = host.substr(host.rfind('@') == std::string::npos ? 0 : host.rfind('@') + 1);
    host = host.substr(0, host.find(':'));
    if (!host.empty() && host.back() == '.') host.pop_back();
    return host == "invalid" || (host.size() > 8 && host.compare(host.size() - 8, 8, ".invalid") == 0);
}

// Works byte by byte, so a UTF-8 character becomes several groups; a space (0x20) gives "%20".
// Slashes are encoded too, so pass single components, not whole addresses.
std::string WebService::PercentEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

std::string WebService::WithoutQuery(std::string_view url) {
    return std::string(url.substr(0, url.find_first_of("?#")));
}

} // namespace Quenmar
