/*
 * Assembles each log line as a single string, in the order tag, stamp, message and context name,
 * and hands it to the engine log. The level methods share Line and differ in two choices: whether
 * EnableLog gates them and whether DeviceStamp is added. EnableLog is read on every gated call, so
 * switching it takes effect from the next line.
 */
#include "quenmar/utilities/Logger.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "quenmar/sdk/DeviceInfo.h"

namespace Quenmar {

namespace {

// The engine log has no per-object channel, so the object's name is appended to the line instead.
std::string ContextSuffix(const Engine::Object* context) {
    if (!context) return {};
    // A scene object and a component are told apart by their runtime type; another kind of object,
    // like a null context, adds no suffix.
    if (auto* object = dynamic_cast<const Engine::SceneObject*>(context))
        return " (" + object->GetName() + ")";
    if (auto* component = dynamic_cast<const Engine::Component*>(context))
        return " (" + component->GetName() + ")";
    return {};
}

std::string Line(std::string_view tag, std::string_view stamp, std::string_view text,
                 const Engine::Object* context) {
    std::string line;
    // Room for the three parts, so the appends do not reallocate; the suffix is joined into a new
    // string on return.
    line.reserve(tag.size() + stamp.size() + text.size());
    line.append(tag).append(stamp).append(text);
    return line + ContextSuffix(context);
}

} // namespace

std::string Logger::DeviceStamp() {
    // The id's first eight characters tell devices apart in a log without writing the id itself out.
    const std::string& qmuid = DeviceInfo::Instance().QMUID();
    // An id "A1B2C3D4E5" gives "[A1B2C3D4]"; substr stops at the end, so a shorter id is shown
    // whole.
    return qmuid.empty() ? std::string() : "[" + qmuid.substr(0, 8) + "]";
}

void Logger::Debug(std::string_view mess, std::string_view tag, const Engine::Object* context) {
    // The level is tested before Line runs, so bulky text is not copied just to be dropped.
    if (EnableLog && Engine::Log::GetMinLevel() <= Engine::LogLevel::DEBUG)
        Engine::Log::Write(Engine::LogLevel::DEBUG, Line(tag, {}, mess, context));
}

void Logger::Info(std::string_view mess, std::string_view tag, const Engine::Object* context) {
    if (EnableLog) Engine::Log::Write(Engine::LogLevel::INFO, Line(tag, {}, mess, context));
}

void Logger::Warning(std::string_view mess, std::string_view tag, const Engine::Object* context) {
    if (EnableLog) Engine::Log::Write(Engine::LogLevel::WARNING, Line(tag, {}, mess, context));
}

void Logger::Important(std::string_view mess, std::string_view tag, const Engine::Object* context) {
    Engine::Log::Write(Engine::LogLevel::INFO, Line(tag, DeviceStamp(), mess, context));
}

void Logger::Error(std::string_view message, std::string_view tag, const Engine::Object* context) {
    Engine::Log::Write(Engine::LogLevel::ERROR, Line(tag, DeviceStamp(), message, context));
}

} // namespace Quenmar
