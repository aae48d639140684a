#include "heel/props/Platform.h"

#include "heel/props/PropContact.h"

namespace Heel {


} // namespace Heel
