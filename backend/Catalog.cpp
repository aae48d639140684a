/*
 * Load reads a JSON manifest and the files it names into memory, and the lookups answer from there
 * without touching the disk again. A problem found on the way is thrown as a CatalogError, so a
 * partly filled catalog is never returned. Entries are searched in manifest order, which is what
 * gives earlier ones precedence. The lookups that return pointers point into the catalog's own
 * containers, so the catalog must outlive their use.
 */
#include "backend/Catalog.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <sstream>

namespace BackendServer {

namespace {

using nlohmann::json;

// An empty file gives "" and no error here: inserting nothing sets the fail bit on the output
// stream, not on the file. The JSON and image checks in Load then refuse it.
std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CatalogError("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw CatalogError("cannot read " + path.string());
    return bytes.str();
}

// Only an absent key takes the fallback; a present null or number is an error. An entry that is
// not an object has no keys to find, so it fails at its first required field.
std::string Field(const json& entry, const char* key, const std::string& where, bool required,
                  const std::string& fallback = "") {
    auto found = entry.find(key);
    if (found == entry.end()) {
        if (required) throw CatalogError(where + ": \"" + key + "\" is missing");
        return fallback;
    }
    if (!found->is_string()) throw CatalogError(where + ": \"" + key + "\" must be a string");
    return found->get<std::string>();
}

// The wildcard counts only on the manifest's side: a request that sends "*" matches nothing but a
// "*" pattern.
bool Matches(const std::string& pattern, const std::string& value) {
    return pattern == "*" || pattern == value;
}

// PNG and JPEG by their signatures: a campaign image the game cannot decode must not be handed out.
std::string ImageType(const std::string& bytes) {
    // rfind with position 0 tests the start of the bytes only, without searching the rest of the
    // file.
    if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return "image/png";
    if (bytes.rfind("\xff\xd8\xff", 0) == 0) return "image/jpeg";
    return "";
}

// Returns a reference into the manifest, which must outlive it. The shared empty array is static
// so that an absent list can be returned by reference too.
const json& List(const json& manifest, const char* key, const std::string& where) {
    static const json empty = json::array();
    auto found = manifest.find(key);
    if (found == manifest.end()) return empty;
    if (!found->is_array()) throw CatalogError(where + ": \"" + key + "\" must be a list");
    return *found;
}

} // namespace

// No path separator passes, and refusing a leading dot rules out "." and "..", so folder / name
// stays directly inside the folder. The cast is needed because isalnum is undefined for negative
// char values.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

Catalog Catalog::Load(const std::filesystem::path& folder) {
    const std::filesystem::path manifestPath = folder / "backend.json";
    const std::string where = manifestPath.string();
    json manifest = json::parse(ReadWhole(manifestPath), nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) throw CatalogError(where + ": not a JSON object");

    Catalog catalog;
    auto addFile = [&](const std::string& name, const std::string& entryWhere, bool image) {
        if (!IsPlainFileName(name))
            throw CatalogError(entryWhere + ": \"" + name + "\" is not a plain file name in " +
                               folder.string());
        // Several entries may name one file; it is read only for the first of them.
        if (catalog.files.count(name)) return;
        std::string bytes = ReadWhole(folder / name);
        std::string type = "application/json";
        if (image) {
            type = ImageType(bytes);
            if (type.empty()) throw CatalogError((folder / name).string() + ": not a PNG or JPEG image");
        } else if (json::parse(bytes, nullptr, false).is_discarded()) {
            throw CatalogError((folder / name).string() + ": not valid JSON");
        }
        catalog.files[name] = {type, std::move(bytes)};
    };

    const json& configurations = List(manifest, "configurations", where);
    for (size_t i = 0; i < configurations.size(); ++i) {
        std::string at = where + " configurations[" + std::to_string(i) + "]";
        ConfigurationEntry e;
        e.bundleId = Field(configurations[i], "bundleId", at, false, "*");
        e.platform = Field(configurations[i], "platform", at, false, "*");
        e.file = Field(configurations[i], "file", at, true);
        e.url = Field(configurations[i], "url", at, false);
        // Loaded before the entry is stored, so each configuration in the catalog has its contents
        // in files.
        addFile(e.file, at, false);
        catalog.configurations.push_back(std::move(e));
    }
    const json& builds = List(manifest, "storeBuilds", where);
    for (size_t i = 0; i < builds.size(); ++i) {
        std::string at = where + " storeBuilds[" + std::to_string(i) + "]";
        StoreBuildEntry e;
        e.bundleId = Field(builds[i], "bundleId", at, false, "*");
        e.platform = Field(builds[i], "platform", at, false, "*");
        e.build = Field(builds[i], "build", at, true);
        catalog.storeBuilds.push_back(std::move(e));
    }
    const json& campaigns = List(manifest, "campaigns", where);
    for (size_t i = 0; i < campaigns.size(); ++i) {
        std::string at = where + " campaigns[" + std::to_string(i) + "]";
        CampaignEntry e;
        e.campaignId = Field(campaigns[i], "campaignId", at, true);
        e.name = Field(campaigns[i], "name", at, false);
        e.bundleId = Field(campaigns[i], "bundleId", at, false);
        e.appId = Field(campaigns[i], "appId", at, false);
        e.image = Field(campaigns[i], "image", at, false);
        e.resolution = Field(campaigns[i], "resolution", at, false);
        if (!e.image.empty()) {
            addFile(e.image, at, true);
            const std::string& bytes = catalog.files[e.image].bytes;
            // A PNG starts with an 8-byte signature and a 4-byte chunk length, then "IHDR" at
            // offset 12, the width at 16 and the height at 20, hence the minimum of 24 bytes.
            // Images without that tag keep the size 0 by 0.
            if (bytes.size() >= 24 && bytes.compare(12, 4, "IHDR") == 0) {
                auto be32 = [&](size_t at) {
                    // Big-endian: the bytes 0, 0, 1, 0 give 256. Without the unsigned casts a byte
                    // of 128 or more could be sign-extended and overwrite the higher bits.
                    return static_cast<int>(static_cast<unsigned char>(bytes[at]) << 24 |
                                            static_cast<unsigned char>(bytes[at + 1]) << 16 |
                                            static_cast<unsigned char>(bytes[at + 2]) << 8 |
                                            static_cast<unsigned char>(bytes[at + 3]));
                };
                e.imageWidth = be32(16);
                e.imageHeight = be32(20);
            }
        }
        // Tested before the entry is added; afterwards it would find itself and every campaign
        // would look repeated.
        if (catalog.Campaign(e.campaignId)) throw CatalogError(at + ": campaign id repeated");
        catalog.campaigns.push_back(std::move(e));
    }
    return catalog;
}

// A "*" for both app and platform hides all entries after it, so specific entries belong before
// general ones.
const ConfigurationEntry* Catalog::ConfigurationFor(const std::string& bundleId,
                                                    const std::string& platform) const {
    for (const auto& e : configurations)
        if (Matches(e.bundleId, bundleId) && Matches(e.platform, platform)) return &e;
    return nullptr;
}

// Entries without a url are passed over, so an empty argument finds nothing rather than the first
// of them.
const ConfigurationEntry* Catalog::ConfigurationAt(const std::string& url) const {
    for (const auto& e : configurations)
        if (!e.url.empty() && e.url == url) return &e;
    return nullptr;
}

std::string Catalog::StoreBuildFor(const std::string& bundleId, const std::string& platform) const {
    for (const auto& e : storeBuilds)
        if (Matches(e.bundleId, bundleId) && Matches(e.platform, platform)) return e.build;
    return "";
}

// Load also uses this to detect repeated ids, while the vector still grows; it only tests the
// pointer and does not keep it, since a later push_back could invalidate it.
const CampaignEntry* Catalog::Campaign(const std::string& campaignId) const {
    for (const auto& e : campaigns)
        if (e.campaignId == campaignId) return &e;
    return nullptr;
}

const ServedFile* Catalog::File(const std::string& name) const {
    auto found = files.find(name);
    return found == files.end() ? nullptr : &found->second;
}

} // namespace BackendServer
