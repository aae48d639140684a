/*
 * Gathers stateless helpers that the rest of the framework calls directly. Saving funnels text and
 * serialized records into SaveObjectBytes, and loading funnels them into LoadDataFile, so path
 * checks and logging sit in those two places. PersistentPath and StreamingAssetPath signal an
 * unusable location with an empty path, which both funnels turn into an ordinary failure. Dates go
 * through one parser and one formatter, each with an optional time part. The coroutine helpers
 * report through callbacks, which may be empty.
 */
#include "quenmar/utilities/Utils.h"

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Base64.h"
#include "engine/data/Binary.h"
#include "engine/data/File.h"
#include "engine/math/Random.h"
#include "engine/net/WebClient.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/WebService.h"

#include <cmath>
#include <cstdio>
#include <system_error>

namespace Quenmar {

namespace {

// Marks failed writes in SaveObjectBytes; failed reads and deletions are logged without it.
constexpr std::string_view EXCEPTION_TAG = "[Exception Catched]";
// The object serializer's envelope: a magic word, then the JSON text with a length prefix.
constexpr std::string_view OBJECT_MAGIC = "QMOBJ1";
// Halvings after which the midpoint has met v1 in floating point anyway.
constexpr int MAX_HALVINGS = 160;

// Reads exactly the given number of digits, so signs, spaces and shorter numbers are refused. pos
// moves only on success, but out may hold a partial value after a failure. For "07", out goes from
// 0 to 0 and then to 7.
bool ParseFixedDigits(std::string_view text, size_t& pos, int digits, int& out) {
    if (pos + size_t(digits) > text.size()) return false;
    out = 0;
    for (int i = 0; i < digits; ++i) {
        char c = text[pos + size_t(i)];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += size_t(digits);
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// Parses "MM/dd/yyyy" and, when withTime, " HH:mm:ss"; the whole text must match.
bool ParseDate(std::string_view text, bool withTime, DateTime& out) {
    using namespace std::chrono;
    size_t pos = 0;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!ParseFixedDigits(text, pos, 2, month) || !Expect(text, pos, '/') ||
        !ParseFixedDigits(text, pos, 2, day) || !Expect(text, pos, '/') ||
        !ParseFixedDigits(text, pos, 4, year))
        return false;
    if (withTime && (!Expect(text, pos, ' ') || !ParseFixedDigits(text, pos, 2, hour) ||
                     !Expect(text, pos, ':') || !ParseFixedDigits(text, pos, 2, minute) ||
                     !Expect(text, pos, ':') || !ParseFixedDigits(text, pos, 2, second)))
        return false;
    // Text left over after the last field is an error. Without a time part the clock fields are
    // still 0 here, so the result is midnight.
    if (pos != text.size() || hour > 23 || minute > 59 || second > 59) return false;
    year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                        std::chrono::day(unsigned(day))};
    // The calendar check covers month 0, day 0 and days the month lacks: 02/29/2024 passes and
    // 02/29/2023 does not. out is written only after it, so a failed parse leaves the caller's
    // value alone.
    if (!date.ok()) return false;
    out = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
    return true;
}

// Drops the milliseconds, so parsing the text again gives the start of that second.
std::string FormatDate(DateTime time, bool withTime) {
    using namespace std::chrono;
    // floor rounds towards the past, which keeps the time of day non-negative before 1970: one
    // millisecond before the epoch becomes 12/31/1969 23:59:59.
    sys_days days = floor<std::chrono::days>(time);
    year_month_day date(days);
    hh_mm_ss clock(floor<seconds>(time - days));
    char text[32];
    if (withTime)
        std::snprintf(text, sizeof(text), "%02u/%02u/%04d %02d:%02d:%02d", unsigned(date.month()),
                      unsigned(date.day()), int(date.year()), int(clock.hours().count()),
                      int(clock.minutes().count()), int(clock.seconds().count()));
    else
        std::snprintf(text, sizeof(text), "%02u/%02u/%04d", unsigned(date.month()), unsigned(date.day()),
                      int(date.year()));
    return text;
}

} // namespace

std::filesystem::path Utils::PersistentPath(std::string_view fileName) {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt || rt->GetConfig().dataDir.empty()) return {};
    return std::filesystem::path(rt->GetConfig().dataDir) / std::filesystem::path(fileName);
}

bool Utils::IsSaveFileExist(std::string_view fileName) {
    std::filesystem::path path = PersistentPath(fileName);
    // The error_code overload reports file system trouble through ec instead of throwing, and such
    // trouble counts as "no file". A folder with that name does not count either.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool Utils::DeleteSaveFile(std::string_view fileName) {
    if (!IsSaveFileExist(fileName)) return false;
    std::error_code ec;
    // remove returns false with no error when the file vanished after the check above, which is
    // why the log line has a text for an empty ec.
    if (!std::filesystem::remove(PersistentPath(fileName), ec) || ec) {
        Logger::Error(ec ? ec.message() : "cannot delete " + std::string(fileName));
        return false;
    }
    return true;
}

std::string Utils::SerializeObject(const Engine::Json& value) {
    Engine::BinaryWriter writer;
    // The magic word is written as bare bytes without a length, so DeserializeObject can compare
    // it with the start of the data before it reads anything else.
    for (char c : OBJECT_MAGIC)
        writer.WriteUInt8(uint8_t(c));
    writer.WriteString(Engine::DumpJson(value));
    return writer.TakeBytes();
}

Engine::Result<Engine::Json> Utils::DeserializeObject(std::string_view bytes) {
    if (!bytes.starts_with(OBJECT_MAGIC)) return Engine::Failure{"not a serialized object"};
    Engine::BinaryReader reader(bytes.substr(OBJECT_MAGIC.size()));
    std::string text = reader.ReadString();
    // The reader keeps its error state, so text may be used only after this test. The next check
    // refuses data that goes on after the string, and malformed JSON then fails in ParseJson.
    if (!reader.Ok()) return Engine::Failure{reader.Error()};
    if (reader.Remaining() != 0) return Engine::Failure{"trailing bytes after the serialized object"};
    return Engine::ParseJson(text);
}

bool Utils::SaveObjectBytes(const std::string& bytes, const std::filesystem::path& path) {
    // PersistentPath gives an empty path when there is no runtime or no data folder, so a save in
    // such a run ends here with a log line.
    if (path.empty()) {
        Logger::Error("no persistent data folder", EXCEPTION_TAG);
        return false;
    }
    if (Engine::Status written = Engine::WriteFileAtomic(path, bytes); !written) {
        Logger::Error(written.Error(), EXCEPTION_TAG);
        return false;
    }
    return true;
}

bool Utils::SavePersistentTextFile(std::string_view data, std::string_view fileName) {
    return SaveTextFile(data, PersistentPath(fileName));
}

bool Utils::SaveTextFile(std::string_view data, const std::filesystem::path& dataPath) {
    return SaveObjectBytes(std::string(data), dataPath);
}

std::string Utils::LoadPersistentTextFile(std::string_view fileName) {
    return LoadTextFile(PersistentPath(fileName));
}

std::string Utils::LoadTextFile(const std::filesystem::path& dataPath) {
    // A missing file, an unreadable one and an empty one all give "" here. Callers that must tell
    // an empty file from the others need LoadDataFile.
    return LoadDataFile(dataPath).value_or("");
}

std::optional<std::string> Utils::LoadDataFile(const std::filesystem::path& dataPath) {
    std::error_code ec;
    // A missing file is a normal case and stays out of the log; only a file that exists but cannot
    // be read is logged below.
    if (dataPath.empty() || !std::filesystem::is_regular_file(dataPath, ec)) return std::nullopt;
    Engine::Result<std::string> bytes = Engine::ReadFile(dataPath);
    if (!bytes) {
        Logger::Error(bytes.Error());
        return std::nullopt;
    }
    return std::move(bytes).Value();
}

std::filesystem::path Utils::StreamingAssetPath(std::string_view dataPath) {
    Engine::Runtime* rt = Engine::Runtime::Current();
    // Only plain relative paths inside the content folder are read; anything else names no file.
    if (!rt || !Engine::Resources::IsValidPath(dataPath)) return {};
    return std::filesystem::path(rt->GetConfig().contentDir) / std::filesystem::path(dataPath);
}

// The parameters are taken by value so that the coroutine frame owns them. A refused path reaches
// the callback as "", just like a missing file.
Engine::Routine Utils::GetStreamingAssetText(std::string dataPath,
                                             std::function<void(const std::string&)> callback) {
    std::string text = LoadTextFile(StreamingAssetPath(dataPath));
    if (callback) callback(text);
    co_await Engine::NextFrame{};
}

Engine::Routine
Utils::GetStreamingAssetData(std::string dataPath,
                             std::function<void(const std::optional<std::string>&)> callback) {
    // Unlike the text version, this one hands over nullopt for a missing or refused file, so the
    // callback can tell it from an empty one.
    std::optional<std::string> bytes = LoadDataFile(StreamingAssetPath(dataPath));
    if (callback) callback(bytes);
    co_await Engine::NextFrame{};
}

std::string Utils::EncodeBase64(std::string_view input) {
    return Engine::Base64Encode(input);
}

Engine::Result<std::string> Utils::DecodeBase64(std::string_view input) {
    return Engine::Base64Decode(input);
}

int64_t Utils::GetTimeStamp() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

DateTime Utils::ConvertTimestampToDateTime(double timestampSeconds) {
    using namespace std::chrono;
    // Takes seconds, whereas GetTimeStamp returns milliseconds. The fraction is kept down to the
    // millisecond and rounded down, also for negative times: 1.5 gives 1500 ms and -0.0015 gives
    // -2 ms.
    return DateTime(milliseconds(int64_t(std::floor(timestampSeconds * 1000.0))));
}

std::string Utils::ConvertDateTimeToString(DateTime time) {
    return FormatDate(time, true);
}

bool Utils::TryParseDateTimeExact(std::string_view time, DateTime& out) {
    return ParseDate(time, true, out);
}

std::string Utils::ConvertDateTimeToShortDateString(DateTime time) {
    return FormatDate(time, false);
}

bool Utils::TryParseShortDateString(std::string_view time, DateTime& out) {
    return ParseDate(time, false, out);
}

// Fractions of a second are cut off, and hours do not roll over into days. For 7384.6, s is 7384,
// so the text starts with "2:" and r becomes 184.6; that leaves 3 minutes and 4 seconds, giving
// "2:03:04". 90000 gives "25:00:00".
std::string Utils::GetTimeString(double totalSeconds) {
    int64_t s = int64_t(totalSeconds);
    double r = totalSeconds;
    std::string text;
    if (s >= 3600) {
        text = std::to_string(s / 3600) + ":";
        r = std::fmod(totalSeconds, 3600.0);
    }
    int64_t minutes = int64_t(r) / 60;
    int64_t seconds = int64_t(std::fmod(r, 60.0));
    text += s >= 3600 ? getTwoDigits(int(minutes)) : std::to_string(minutes);
    return text + ":" + getTwoDigits(int(seconds));
}

std::string Utils::getTwoDigits(int value) {
    // Widened to 64 bits before negating, because the lowest int has no positive counterpart. The
    // sign is added after the padding, so -5 gives "-05".
    std::string digits = std::to_string(value < 0 ? -int64_t(value) : int64_t(value));
    if (digits.size() < 2) digits.insert(0, "0");
    return value < 0 ? "-" + digits : digits;
}

Engine::Routine Utils::DelayRun(float timer, std::function<void()> callback) {
    co_await Engine::WaitForSecondsRealtime{timer};
    if (callback) callback();
}

Engine::WebRequest Utils::GetRequest(const std::string& URL, Engine::HttpMethod method,
                                     const std::optional<std::string>& token, std::string_view bodyRaw,
                                     double timeout) {
    // Without the query: configuration and ping links may carry ids.
    Logger::Info("Request to : " + URL.substr(0, URL.find_first_of("?#")));
    Engine::WebRequest request;
    request.url = URL;
    request.method = method;
    if (token) request.SetHeader("Quenmar-Token", *token);
    if (!bodyRaw.empty()) {
        request.body = std::string(bodyRaw);
        request.SetHeader("Content-Type", "application/json");
    }
    // WebService turns this into a deadline when it sends the request; there, zero or less means
    // no deadline.
    request.timeoutSeconds = timeout;
    return request;
}

void Utils::LogRequestBody(const std::string& json) {
    // The switch is tested first so that the body is not copied and masked when logging is off.
    if (Logger::EnableLog) Logger::Info("RequestBody: " + RedactIds(json));
}

std::string Utils::RedactIds(std::string_view json) {
    // Each key includes its quotes, the colon and the value's opening quote, so only string values
    // in compact JSON match. The leading quote also keeps "id" from matching inside a longer key.
    static constexpr std::string_view KEYS[] = {"\"qmUid\":\"", "\"advertisingId\":\"",
                                                "\"developerDeviceId\":\"", "\"userId\":\"", "\"id\":\""};
    std::string out(json);
    for (std::string_view key : KEYS) {
        size_t at = 0;
        while ((at = out.find(key, at)) != std::string::npos) {
            size_t start = at + key.size();
            size_t end = start;
            // A backslash skips the character after it, so an escaped quote does not end the
            // value. If the text breaks off after a backslash, end overshoots by one, which the
            // min below corrects.
            while (end < out.size() && out[end] != '"')
                end += out[end] == '\\' ? 2 : 1;
            end = std::min(end, out.size());
            // The first four characters stay, so lines of one device can still be told apart.
            size_t keep = std::min<size_t>(4, end - start);
            // Turns "userId":"abcdef12" into "userId":"abcd***". A value of four characters or
            // fewer stays as it is.
            out.replace(start + keep, end - start - keep, end - start > keep ? "***" : "");
            // The search goes on behind the key; starting at the key again would find the same
            // match forever.
            at = start;
        }
    }
    return out;
}

Engine::Routine Utils::GetTextureFromURL(std::string url,
                                         std::function<void(const Engine::DecodedImage&)> callback) {
    // Goes straight to the client instead of through WebService::Send, so no deadline is
    // registered here. Without a runtime there is no client, and the routine ends without calling
    // back.
    Engine::WebClient* client = WebService::Client();
    if (!client) co_return;
    Engine::WebRequest request;
    request.url = url;
    std::shared_ptr<Engine::WebOperation> op = client->DownloadImage(std::move(request));
    // Awaiters holding captures are named: a temporary one in a co_await expression is destroyed twice by
    // some compilers.
    Engine::WaitUntil arrived{[op] { return op->IsDone(); }};
    co_await arrived;
    const Engine::WebResponse& response = op->Response();
    if (!response.Succeeded()) {
        Logger::Error("[Load Texture Error]" + response.error);
        co_return;
    }
    if (callback) callback(response.image);
}

int Utils::Random(int paramMin, int paramMax) {
    return Engine::Random::Range(paramMin, paramMax);
}

void Utils::RemoveAllChildren(Engine::Transform* paramParent, bool paramInstant) {
    if (!paramParent) return;
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return;
    // Counts down because immediate destruction shortens the child list: counting up would skip
    // the child that moves into the freed index.
    for (int i = paramParent->GetChildCount() - 1; i >= 0; --i) {
        Engine::SceneObject& child = paramParent->GetChild(i)->GetSceneObject();
        if (paramInstant) {
            rt->DestroyImmediate(&child);
        } else {
            // A deferred child exists until the end of the frame, so it is switched off now to
            // disappear at once.
            child.SetActive(false);
            rt->Destroy(&child);
        }
    }
    // Our resource cache has no collector to force; dropping what nothing uses is the same clean-up.
    rt->ReleaseUnusedResources();
}

void Utils::DestroyChildren(Engine::Transform* tf) {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!tf || !rt) return;
    // Counting up works because Destroy is deferred and the indices stay put during the loop.
    // Unlike RemoveAllChildren, the children stay active until they are destroyed.
    for (int i = 0; i < tf->GetChildCount(); ++i)
        rt->Destroy(&tf->GetChild(i)->GetSceneObject());
}

Engine::Vector3 Utils::getMiddlePoint(Engine::Vector3 v1, Engine::Vector3 v2) {
    return (v1 + v2) * 0.5f;
}

// Each pass halves the distance to v1, so the result lies within lenght but seldom exactly at it.
// With v1 at 0, v2 at 8 on one axis and lenght 1.5, m goes 4, 2, 1 and stops. A first midpoint
// that is close enough is returned unchanged.
Engine::Vector3 Utils::getMiddlePointWithLengh(Engine::Vector3 v1, Engine::Vector3 v2, float lenght) {
    Engine::Vector3 m = getMiddlePoint(v1, v2);
    // A negative length could never be met; the bound ends the halving once m has reached v1.
    for (int i = 0; i < MAX_HALVINGS && Engine::Vector3::Distance(v1, m) > lenght; ++i)
        m = getMiddlePoint(v1, m);
    return m;
}

} // namespace Quenmar
