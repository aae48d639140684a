// The framework's helpers: files in the persistent data folder, the read-only data folder, the backend
// request builder, JSON bodies, Base64, timestamps and dates, and a few scene and math helpers.
#pragma once

#include "engine/core/Routine.h"
#include "engine/data/Json.h"
#include "engine/data/Result.h"
#include "engine/math/Vector.h"
#include "engine/net/WebRequest.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {
class Transform;
struct DecodedImage;
} // namespace Engine

namespace Quenmar {

using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

class Utils {
public:
    static constexpr std::string_view DATE_TIME_FORMAT = "MM/dd/yyyy HH:mm:ss";
    static constexpr std::string_view SHORT_DATE_FORMAT = "MM/dd/yyyy";
    // Seconds a backend request may take unless its caller says otherwise.
    static constexpr double DEFAULT_TIMEOUT = 5;

    // Files in the persistent data folder
    // Full path of a file in the persistent data folder (empty when the run keeps no data folder).
    static std::filesystem::path PersistentPath(std::string_view fileName);
    static bool IsSaveFileExist(std::string_view fileName);
    // False when the file is missing or cannot be deleted (logged).
    static bool DeleteSaveFile(std::string_view fileName);
    // Writes a record with the framework's object serializer (a tagged JSON envelope), crash-safely.
    template <class T> static bool SaveFile(const T& data, std::string_view fileName) {
        return SaveObjectBytes(SerializeObject(Engine::Json(data)), PersistentPath(fileName));
    }
    // Reads a record written by SaveFile; a missing, damaged or mistyped file is a failure.
    template <class T> static Engine::Result<T> LoadFile(std::string_view fileName) {
        return LoadFileFullPath<T>(PersistentPath(fileName));
    }
    template <class T> static Engine::Result<T> LoadFileFullPath(const std::filesystem::path& dataPath) {
        std::optional<std::string> bytes = LoadDataFile(dataPath);
        if (!bytes) return Engine::Failure{"no file " + dataPath.string()};
        return ConvertByteArrayToSerializeObject<T>(*bytes);
    }
    template <class T> static Engine::Result<T> ConvertByteArrayToSerializeObject(std::string_view data) {
        Engine::Result<Engine::Json> json = DeserializeObject(data);
        if (!json) return Engine::Failure{json.Error()};
        try {
            return json.Value().template get<T>();
        } catch (const nlohmann::json::exception& e) {
            return Engine::Failure{e.what()};
        }
    }
    // The serializer's byte form of a JSON value, and back.
    static std::string SerializeObject(const Engine::Json& value);
    static Engine::Result<Engine::Json> DeserializeObject(std::string_view bytes);

    // Text and bytes
    static bool SavePersistentTextFile(std::string_view data, std::string_view fileName);
    // Replaces the file through a temporary file; false (logged) on failure.
    static bool SaveTextFile(std::string_view data, const std::filesystem::path& dataPath);
    static std::string LoadPersistentTextFile(std::string_view fileName);
    // The whole text, or "" when the file is missing.
    static std::string LoadTextFile(const std::filesystem::path& dataPath);
    // Every byte, or nothing when the file is missing.
    static std::optional<std::string> LoadDataFile(const std::filesystem::path& dataPath);

    // The read-only data folder (the packaged content). Each routine passes what it read to the callback
    // in the same frame, then yields once.
    static std::filesystem::path StreamingAssetPath(std::string_view dataPath);
    static Engine::Routine GetStreamingAssetText(std::string dataPath,
                                                 std::function<void(const std::string&)> callback);
    static Engine::Routine
    GetStreamingAssetData(std::string dataPath,
                          std::function<void(const std::optional<std::string>&)> callback);

    // Base64 (standard alphabet, padded) of the UTF-8 text, and back.
    static std::string EncodeBase64(std::string_view input);
    static Engine::Result<std::string> DecodeBase64(std::string_view input);

    // Time
    // Milliseconds since 1970-01-01 UTC.
    static int64_t GetTimeStamp();
    static DateTime ConvertTimestampToDateTime(double timestampSeconds);
    static std::string ConvertDateTimeToString(DateTime time);
    static bool TryParseDateTimeExact(std::string_view time, DateTime& out);
    static std::string ConvertDateTimeToShortDateString(DateTime time);
    static bool TryParseShortDateString(std::string_view time, DateTime& out);
    // "m:ss" below an hour, "h:mm:ss" from an hour on: 75 gives "1:15", 3725 gives "1:02:05".
    static std::string GetTimeString(double totalSeconds);
    // At least two digits, zero-padded: 7 gives "07".
    static std::string getTwoDigits(int value);
    // Waits seconds of real time, then calls the callback.
    static Engine::Routine DelayRun(float timer, std::function<void()> callback);

    // Backend requests
    // Builds, and does not send, a request of the backend protocol: the "Quenmar-Token" header when a token
    // is given (empty included), a JSON body with its content type when the body has bytes, the time-out.
    static Engine::WebRequest GetRequest(const std::string& URL, Engine::HttpMethod method,
                                         const std::optional<std::string>& token = std::nullopt,
                                         std::string_view bodyRaw = {}, double timeout = DEFAULT_TIMEOUT);
    // Compact JSON of a record, fields in declaration order, as request body bytes (logged at info).
    template <class T> static std::string GetBodyRawFromSerializeClass(const T& data) {
        std::string json = Engine::DumpRecord(data);
        LogRequestBody(json);
        return json;
    }
    // The text with the values of identifying JSON keys ("qmUid", "advertisingId", "developerDeviceId",
    // "userId", "id") masked, for log lines.
    static std::string RedactIds(std::string_view json);
    // Downloads an image; the callback runs only when it arrived and decoded.
    static Engine::Routine GetTextureFromURL(std::string url,
                                             std::function<void(const Engine::DecodedImage&)> callback);

    // Collections
    template <class L> static void Swap(L& list, size_t indexA, size_t indexB) {
        if (indexA < list.size() && indexB < list.size()) std::swap(list[indexA], list[indexB]);
    }
    template <class L> static L& SwapIList(L& list, size_t indexA, size_t indexB) {
        Swap(list, indexA, indexB);
        return list;
    }
    // Copies every entry of otherMap into map, overwriting equal keys.
    template <class K, class V>
    static void MergeDictionary(std::map<K, V>& map, const std::map<K, V>& otherMap) {
        for (const auto& [key, value] : otherMap)
            map[key] = value;
    }
    // The engine's shared random integer in [paramMin, paramMax).
    static int Random(int paramMin, int paramMax);

    // Scene helpers
    // Destroys every child, last first: at once, or deactivated now and destroyed at the frame's end.
    static void RemoveAllChildren(Engine::Transform* paramParent, bool paramInstant = true);
    static void DestroyChildren(Engine::Transform* tf);
    static Engine::Vector3 getMiddlePoint(Engine::Vector3 v1, Engine::Vector3 v2);
    // The midpoint of v1 and v2, halved towards v1 until it lies within lenght of v1.
    static Engine::Vector3 getMiddlePointWithLengh(Engine::Vector3 v1, Engine::Vector3 v2, float lenght);

private:
    static bool SaveObjectBytes(const std::string& bytes, const std::filesystem::path& path);
    static void LogRequestBody(const std::string& json);
};

} // namespace Quenmar
