// A value or a readable error message, returned by the data and file helpers instead of throwing.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace Engine {

// The error half of a Result: a message meant for a log line ("line 3: expected 'key = value'").
struct Failure {
    std::string message;
};

// Either a T or a Failure. Reading Value() of a failed result throws std::bad_optional_access,
// so a forgotten check is a loud error, never undefined behaviour.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : value(std::move(value)) {}
    Result(Failure failure) : error(std::move(failure.message)) {}

    // True when the result holds a value.
    bool Ok() const { return value.has_value(); }
    explicit operator bool() const { return Ok(); }

    // The value; only valid when Ok().
    T& Value() & { return value.value(); }
    const T& Value() const& { return value.value(); }
    T&& Value() && { return std::move(value.value()); }

    // The value, or the fallback when this result failed.
    T ValueOr(T fallback) const& { return value ? *value : std::move(fallback); }

    // Empty when Ok().
    const std::string& Error() const { return error; }

private:
    std::optional<T> value;
    std::string error;
};

// Success or a Failure, for operations that produce nothing.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Failure failure) : error(std::move(failure.message)), failed(true) {}

    // True when the operation succeeded.
    bool Ok() const { return !failed; }
    explicit operator bool() const { return Ok(); }

    // Empty when Ok().
    const std::string& Error() const { return error; }

private:
    std::string error;
    bool failed = false;
};

} // namespace Engine
