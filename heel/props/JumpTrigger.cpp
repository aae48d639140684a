#include "heel/props/JumpTrigger.h"

#include "heel/props/PropContact.h"

namespace Heel {


} // namespace Heel
