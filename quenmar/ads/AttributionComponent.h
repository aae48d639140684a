// The attribution SDK's platform component as the framework uses it: it connects with the app's API key and
// receives the ad impressions. Desktop and tests get this recording stand-in from the platform adapter.
#pragma once

#include "engine/core/Component.h"
#include "quenmar/ads/AdSdk.h"

#include <string>
#include <utility>
#include <vector>

namespace Quenmar {

class AttributionComponent : public Engine::Component {
public:
    // Connects (again) to the attribution service. The key stays in memory and is never logged.
    virtual void Connect(const std::string& key) {
        apiKey = key;
        ++connectCount;
    }
    // One ad impression with its revenue data.
    virtual void OnAdImpression(const std::string& adUnitId, const AdImpressionData& data) {
        impressions.emplace_back(adUnitId, data);
    }

    int GetConnectCount() const { return connectCount; }
    bool HasKey(const std::string& key) const { return !key.empty() && key == apiKey; }
    const std::vector<std::pair<std::string, AdImpressionData>>& GetImpressions() const {
        return impressions;
    }

private:
    std::string apiKey;
    int connectCount = 0;
    std::vector<std::pair<std::string, AdImpressionData>> impressions;
};

} // namespace Quenmar
