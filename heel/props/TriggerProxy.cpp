#include "heel/props/TriggerProxy.h"

#include "heel/props/PropContact.h"

namespace Heel {


} // namespace Heel
