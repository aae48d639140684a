// What the backend hands out, read once at start from its configuration folder: the game configuration
// files and who gets which, the store build numbers, and the cross-promotion campaigns with their images.
// The folder's "backend.json" lists everything; only files it lists are ever served.
//
//   { "configurations": [ { "bundleId": "*", "platform": "*", "file": "tall-order-2.json" } ],
//     "storeBuilds":    [ { "bundleId": "*", "platform": "android", "build": "2" } ],
//     "campaigns":      [ { "campaignId": "101", "name": "Sky Sorter", "bundleId": "com.x.sky",
//                           "appId": "1000000101", "image": "sky-sorter.png", "resolution": "256x256" } ] }
//
// "*" (or an absent key) matches anything; the first matching entry wins. A configuration may name the
// "url" it is published under elsewhere; the backend then hands out that address and its proxy path
// serves the same file.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace BackendServer {

// A configuration folder that cannot be used; the message names the file and the problem.
class CatalogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServedFile {
    std::string contentType;
    std::string bytes;
};

struct ConfigurationEntry {
    std::string bundleId = "*";
    std::string platform = "*";
    std::string file;
    // Where the file is published besides this backend; "" = this backend's own address.
    std::string url;
};

struct StoreBuildEntry {
    std::string bundleId = "*";
    std::string platform = "*";
    std::string build;
};

struct CampaignEntry {
    std::string campaignId;
    std::string name;
    std::string bundleId;
    std::string appId;
    std::string image;
    std::string resolution;
    // Pixel size of a PNG image (0 when unknown), for the status page's preview of the first frame.
    int imageWidth = 0;
    int imageHeight = 0;
};

class Catalog {
public:
    // An empty catalog: no configuration, no build, no campaign.
    Catalog() = default;
    // Reads folder/backend.json and every file it lists; throws CatalogError.
    static Catalog Load(const std::filesystem::path& folder);

    // The configuration for this app and platform, if any.
    const ConfigurationEntry* ConfigurationFor(const std::string& bundleId,
                                               const std::string& platform) const;
    // The configuration whose published address is url, if any.
    const ConfigurationEntry* ConfigurationAt(const std::string& url) const;
    // The store's build number for this app and platform ("" when none is listed).
    std::string StoreBuildFor(const std::string& bundleId, const std::string& platform) const;
    const std::vector<CampaignEntry>& Campaigns() const { return campaigns; }
    const CampaignEntry* Campaign(const std::string& campaignId) const;
    // A listed file by its plain name.
    const ServedFile* File(const std::string& name) const;

private:
    std::vector<ConfigurationEntry> configurations;
    std::vector<StoreBuildEntry> storeBuilds;
    std::vector<CampaignEntry> campaigns;
    std::map<std::string, ServedFile> files;
};

// A plain file name: letters, digits, '.', '_' and '-', not starting with '.'.
bool IsPlainFileName(const std::string& name);

} // namespace BackendServer
