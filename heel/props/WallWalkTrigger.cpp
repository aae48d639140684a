#include "heel/props/WallWalkTrigger.h"

#include "heel/props/PropContact.h"

namespace Heel {


} // namespace Heel
