// PNG bytes of a test sprite sheet (each cell a different flat colour), made without the web layer's
// image type in sight (the renderer's and the web layer's headers do not mix).
#pragma once

#include <string>

namespace TestSupport {

std::string SheetPng(int width, int height, int cell);

} // namespace TestSupport
