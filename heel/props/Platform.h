// A piece of course to stand on; it has no behaviour of its own.
#pragma once

#include "heel/HeelLevel.h"

namespace Heel {

class Platform : public LevelItem {
public:
    static void Bind(Engine::ClassBuilder<Platform>& b) { b.Base<LevelItem>(); }
};

} // namespace Heel
