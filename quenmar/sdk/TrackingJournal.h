// The unsent-events file "tracking.bin": an append-only journal, so every queued event is on disk the
// moment it is queued and a kill at any moment loses none. Each line is one record:
//   "+<seq> <event JSON>"  an event joined the back of the queue
//   "-<seq>"               it left the queue (acknowledged by the backend, refused, or dropped)
//   "~<seq>"               it went to the back of the queue again (a failed post)
// Replaying the lines gives the queue in order. A torn last line (a kill in the middle of a write) is
// ignored. The file is rewritten compactly (temporary file + rename) once dead records outnumber the live
// ones, and deleted when the queue is empty.
#pragma once

#include "engine/data/Result.h"
#include "quenmar/sdk/TrackingEvent.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>

namespace Quenmar {

struct QueuedEvent {
    uint64_t seq = 0;
    TrackingEvent event;
};

class TrackingJournal {
public:
    static constexpr size_t MIN_DEAD_BEFORE_COMPACT = 64;

    // An empty path keeps nothing on disk.
    explicit TrackingJournal(std::filesystem::path path);
    ~TrackingJournal();
    TrackingJournal(const TrackingJournal&) = delete;
    TrackingJournal& operator=(const TrackingJournal&) = delete;

    // Replays the file into the queue, in order. Damaged lines are skipped and reported in the result's
    // error (the queue then holds what could be read, and the file is rewritten from it).
    struct Loaded {
        std::deque<QueuedEvent> queue;
        size_t damagedLines = 0;
    };
    Loaded Load();

    // Records, each written at once (one write call per change).
    uint64_t Append(const TrackingEvent& event);
    // An event joins while the oldest one is dropped (the queue is full).
    uint64_t AppendDropping(const TrackingEvent& event, uint64_t droppedSeq);
    void Remove(uint64_t seq);
    void MoveToBack(uint64_t seq);
    // Rewrites the file from the live queue when dead records pile up, or deletes it when empty.
    void CompactIfWorth(const std::deque<QueuedEvent>& queue, bool force = false);

    const std::filesystem::path& GetPath() const { return path; }
    size_t DeadRecords() const { return deadRecords; }
    // The last write problem, "" when none.
    const std::string& LastError() const { return lastError; }

private:
    void WriteRecord(const std::string& line);
    bool OpenForAppend();
    void Close();
    static std::string AddLine(uint64_t seq, const TrackingEvent& event);

    std::filesystem::path path;
    int fd = -1;
    uint64_t nextSeq = 1;
    size_t deadRecords = 0;
    std::string lastError;
};

} // namespace Quenmar
