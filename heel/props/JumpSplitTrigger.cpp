#include "heel/props/JumpSplitTrigger.h"

#include "heel/props/PropContact.h"

namespace Heel {


} // namespace Heel
