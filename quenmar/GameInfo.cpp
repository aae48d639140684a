/*
 * Decodes the backend base address anew on each call; when that fails, GetApiURL is left with the
 * bare path.
 */
#include "quenmar/GameInfo.h"

#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/Utils.h"

namespace Quenmar {

std::string GameInfo::GetBaseURL() const {
    Engine::Result<std::string> decoded = Utils::DecodeBase64(apiURL);
    if (!decoded) {
        Logger::Error("GameInfo apiURL is not Base64: " + decoded.Error());
        return "";
    }
    return decoded.Value();
}

} // namespace Quenmar
