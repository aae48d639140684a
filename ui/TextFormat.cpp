/*
 * Builds display strings by a single pass over the input, copying what it does not recognise.
 */
#include "ui/TextFormat.h"

std::string FormatText(const std::string& format, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            size_t close = format.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                bool digits = true;
                size_t index = 0;
                for (size_t k = i + 1; k < close; ++k) {
                    // The length test allows three digits at most: "{999}" has its brace 4 places
                    // on and passes, "{1000}" has it 5 on and stays literal.
                    if (format[k] < '0' || format[k] > '9' || close - i > 4) {
                        digits = false;
                        break;
                    }
                    index = index * 10 + size_t(format[k] - '0');
                }
                if (digits && index < values.size()) {
                    out += values[index];
                    // Jumps past the placeholder, so braces inside an inserted value are not
                    // expanded.
                    i = close;
                    continue;
                }
            }
        }
        out += format[i];
    }
    return out;
}

std::string FormatThousands(long long value) {
    bool negative = value < 0;
    // Negating as unsigned keeps the smallest long long from overflowing.
    unsigned long long v =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(v);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // For 12500 the comma falls at i = 2, where three digits remain.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}
