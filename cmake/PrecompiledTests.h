// Precompiled for the test programs: the library headers plus the test framework.
#pragma once

#include "cmake/Precompiled.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
