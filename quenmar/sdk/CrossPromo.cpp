#include "quenmar/sdk/CrossPromo.h"

namespace Quenmar {

void CrossPromo::CheckCrossPromoLink(const GameInfo& /*gameInfo*/) {
    linkChecked = true;
}

Engine::Routine CrossPromo::LoadDefaultData() {
    defaultsLoaded = true;
    co_return;
}

} // namespace Quenmar
