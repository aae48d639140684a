#include "heel/props/JumpOnManTrigger.h"

#include "heel/props/PropContact.h"

namespace Heel {


} // namespace Heel
