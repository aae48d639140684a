// Tagged log lines of the framework at four levels. Info and warning lines are dropped while logging is off
// (release builds turn it off through a stored setting); important and error lines always go out, stamped
// with the device's QMUID.
#pragma once

#include <string>
#include <string_view>

namespace Engine {
class Object;
}

namespace Quenmar {

class Logger {
public:
    static constexpr std::string_view TAG = "[Quenmar]";

    // Off when the program starts; the framework boot turns it on.
    static inline bool EnableLog = false;

    // Tag + message, only while EnableLog is set. Debug lines are for bulky detail (a whole configuration)
    // and are dropped unless the engine log is set to its debug level.
    static void Debug(std::string_view mess, std::string_view tag = TAG,
                      const Engine::Object* context = nullptr);
    static void Info(std::string_view mess, std::string_view tag = TAG,
                     const Engine::Object* context = nullptr);
    static void Warning(std::string_view mess, std::string_view tag = TAG,
                        const Engine::Object* context = nullptr);
    // Tag + device stamp + message, always.
    static void Important(std::string_view mess, std::string_view tag = TAG,
                          const Engine::Object* context = nullptr);
    static void Error(std::string_view message, std::string_view tag = TAG,
                      const Engine::Object* context = nullptr);

    // "[" + the QMUID's first eight characters + "]" once the device identity knows one, else empty.
    static std::string DeviceStamp();
};

} // namespace Quenmar
