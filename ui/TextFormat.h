// Fills "{0}", "{1}", ... of a text from the tables with values, as the screens' formats are written
// ("LEVEL {0}", " {0} <sprite=0> "); a placeholder without a value stays as it is.
#pragma once

#include <string>
#include <vector>

std::string FormatText(const std::string& format, const std::vector<std::string>& values);
// A whole number with a thousands separator (12,500).
std::string FormatThousands(long long value);
