/*
 * Loads and saves named JSON documents, either as files in a folder or in a map held in memory. In
 * both stores a name with no document loads as an empty object, so a first run needs no special
 * case. The file store also checks that what it read is an object before handing it out.
 */
#include "quenmar/accounts/DocumentStore.h"

#include "engine/data/File.h"
#include "quenmar/utilities/Logger.h"

namespace Quenmar {

Engine::Result<Engine::Json> FileDocumentStore::Load(const std::string& name) {
    std::filesystem::path path = folder / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Engine::Json::object();
    Engine::Result<std::string> bytes = Engine::ReadFile(path);
    if (!bytes) return Engine::Failure{bytes.Error()};
    Engine::Result<Engine::Json> parsed = Engine::ParseJson(bytes.Value());
    if (parsed && parsed.Value().is_object()) return std::move(parsed).Value();
    std::string why = parsed ? "not a JSON object" : parsed.Error();
    std::filesystem::path aside = path;
    aside += ".damaged";
    std::filesystem::rename(path, aside, ec);
    // Failing here, rather than returning an empty object, keeps the caller from starting empty
    // and then saving over the damaged file.
    if (ec) return Engine::Failure{path.string() + " is damaged (" + why + ") and could not be moved aside"};
    Logger::Error(path.string() + " is damaged (" + why + "); kept as " + aside.filename().string() +
                  ", starting empty");
    return Engine::Json::object();
}

Engine::Status FileDocumentStore::Save(const std::string& name, const Engine::Json& document) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return Engine::WriteFileAtomic(folder / (name + ".json"), Engine::DumpJson(document));
}

Engine::Result<Engine::Json> MemoryDocumentStore::Load(const std::string& name) {
    std::lock_guard lock(mutex);
    auto it = documents.find(name);
    // The result is a copy made under the lock, so a later Save does not change it.
    return it == documents.end() ? Engine::Json::object() : it->second;
}

Engine::Status MemoryDocumentStore::Save(const std::string& name, const Engine::Json& document) {
    std::lock_guard lock(mutex);
    documents[name] = document;
    return {};
}

} // namespace Quenmar
