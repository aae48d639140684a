// Where the account stand-in services keep their data: one JSON document per service, behind a narrow
// interface so the reference backend can hold it later instead of the data folder.
#pragma once

#include "engine/data/Json.h"
#include "engine/data/Result.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace Quenmar {

class DocumentStore {
public:
    virtual ~DocumentStore() = default;
    // The stored document, an empty object when there is none yet; a failure when it cannot be read.
    virtual Engine::Result<Engine::Json> Load(const std::string& name) = 0;
    virtual Engine::Status Save(const std::string& name, const Engine::Json& document) = 0;
};

// Documents as "<name>.json" files in a folder, written crash-safely. A file that does not parse is moved
// aside to "<name>.json.damaged" (never overwritten) and the service starts empty.
class FileDocumentStore : public DocumentStore {
public:
    explicit FileDocumentStore(std::filesystem::path folder) : folder(std::move(folder)) {}
    Engine::Result<Engine::Json> Load(const std::string& name) override;
    Engine::Status Save(const std::string& name, const Engine::Json& document) override;

private:
    std::filesystem::path folder;
};

// Documents in memory (tests, and runs without a data folder).
class MemoryDocumentStore : public DocumentStore {
public:
    Engine::Result<Engine::Json> Load(const std::string& name) override;
    Engine::Status Save(const std::string& name, const Engine::Json& document) override;

private:
    std::mutex mutex;
    std::map<std::string, Engine::Json> documents;
};

} // namespace Quenmar
