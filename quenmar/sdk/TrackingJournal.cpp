/*
 * Writes queue changes as journal lines and rebuilds the queue from those lines at start. Load
 * should run before the first Append, because it sets nextSeq above the numbers found in the file
 * and counts the dead records. The recording methods build their text and pass it to WriteRecord,
 * which opens the file on demand. Those that make a record obsolete also raise deadRecords, from
 * which CompactIfWorth judges whether a rewrite pays. The class keeps no queue, so the caller must
 * make the same change in memory that it records here.
 */
#include "quenmar/sdk/TrackingJournal.h"

#include "engine/data/File.h"
#include "quenmar/utilities/Logger.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>

namespace Quenmar {

namespace {

constexpr std::string_view TAG = "[TrackingEvents]";

// Writes text as a quoted JSON string. run marks the first byte not yet copied: for a"b the quote
// at index 1 flushes a, sets run to 2 and adds the escaped quote, and the append after the loop
// adds b.
void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    // Plain runs are copied whole; only quotes, backslashes and control characters are rewritten.
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Without the cast, a byte of 0x80 or more could be negative where char is signed and
        // would pass for a control character.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// Accepts only a complete decimal number: empty text, a sign, trailing characters such as in 12x,
// and values beyond 64 bits all give false.
bool ParseSeq(std::string_view text, uint64_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

namespace {

// Appends the compact JSON of an event to out.
void AppendEventJson(std::string& out, const TrackingEvent& event) {
    // Text outside ASCII goes through the general writer, which also repairs invalid UTF-8.
    if (!IsAscii(event.eventName) || !IsAscii(event.value) || !IsAscii(event.id) || !IsAscii(event.cfgId) ||
        !IsAscii(event.appVersion) || !IsAscii(event.level)) {
        out += Engine::DumpRecord(event);
        return;
    }
    // The keys and their order repeat the ENGINE_JSON_RECORD list of TrackingEvent by hand. A
    // field added there must be added here and to the ASCII test above, or the two paths write
    // different records.
    out += "{\"eventName\":";
    AppendEscaped(out, event.eventName);
    out += ",\"value\":";
    AppendEscaped(out, event.value);
    out += ",\"timeInMs\":";
    // The longest 64-bit value takes 20 characters with its sign, so the buffer cannot run short.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof(digits), event.timeInMs);
    out.append(digits, ec == std::errc() ? size_t(end - digits) : 0);
    out += ",\"id\":";
    AppendEscaped(out, event.id);
    out += ",\"cfgId\":";
    AppendEscaped(out, event.cfgId);
    out += ",\"appVersion\":";
    AppendEscaped(out, event.appVersion);
    out += ",\"level\":";
    AppendEscaped(out, event.level);
    out += '}';
}

void AppendNumber(std::string& out, uint64_t value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof(digits), value);
    out.append(digits, ec == std::errc() ? size_t(end - digits) : 0);
}

} // namespace

std::string EventJson(const TrackingEvent& event) {
    std::string out;
    AppendEventJson(out, event);
    return out;
}

TrackingJournal::TrackingJournal(std::filesystem::path journalPath) : path(std::move(journalPath)) {}

TrackingJournal::~TrackingJournal() {
    Close();
}

void TrackingJournal::Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool TrackingJournal::OpenForAppend() {
    // An open descriptor is reused. After Close has reset it to -1, the next record opens whatever
    // file is then at the path.
    if (fd >= 0) return true;
    if (path.empty()) return false;
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        lastError = path.string() + ": " + std::strerror(errno);
        Logger::Error(lastError, TAG);
        return false;
    }
    return true;
}

TrackingJournal::Loaded TrackingJournal::Load() {
    Loaded loaded;
    deadRecords = 0;
    if (path.empty()) return loaded;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return loaded;
    Engine::Result<std::string> bytes = Engine::ReadFile(path);
    if (!bytes) {
        Logger::Error(bytes.Error(), TAG);
        // A file that cannot be read counts as one damaged line, and it is neither copied aside
        // nor rewritten.
        ++loaded.damagedLines;
        return loaded;
    }
    const std::string& text = bytes.Value();
    // Live events by sequence number, in queue order through a parallel order list.
    std::unordered_map<uint64_t, TrackingEvent> live;
    std::deque<uint64_t> order;
    size_t lines = 0;
    size_t start = 0;
    uint64_t highest = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A line without its newline was torn by a kill mid-write: it was never a whole record.
        if (end == std::string::npos) break;
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lines;
        bool good = false;
        if (line.size() > 1 && line[0] == '+') {
            size_t space = line.find(' ');
            uint64_t seq = 0;
            // For a line starting with +12 and a space, space is 3 and the number is the two
            // characters from index 1. With no digits the piece is empty and ParseSeq refuses it.
            if (space != std::string_view::npos && ParseSeq(line.substr(1, space - 1), seq)) {
                Engine::Result<TrackingEvent> event =
                    Engine::ParseRecord<TrackingEvent>(line.substr(space + 1));
                // A number that is still live may not be added again; the first event keeps it and
                // the second line counts as damaged.
                if (event && !live.count(seq)) {
                    live.emplace(seq, std::move(event.Value()));
                    order.push_back(seq);
                    highest = std::max(highest, seq);
                    good = true;
                }
            }
        } else if (line.size() > 1 && (line[0] == '-' || line[0] == '~')) {
            uint64_t seq = 0;
            // Removing or moving a number that is not live changes nothing and counts as damage.
            if (ParseSeq(line.substr(1), seq) && live.count(seq)) {
                // The order list is cleaned lazily below; a move appends the number again.
                if (line[0] == '-')
                    live.erase(seq);
                else
                    order.push_back(seq);
                good = true;
            }
        }
        if (!good) ++loaded.damagedLines;
    }
    // The last occurrence of a number in the order list is its place in the queue.
    std::unordered_map<uint64_t, size_t> lastPlace;
    // Example: adding 1 and 2 and then moving 1 gives the order 1, 2, 1. The last place of 1 is
    // index 2, so index 0 is passed over and the queue becomes 2, 1.
    for (size_t i = 0; i < order.size(); ++i)
        lastPlace[order[i]] = i;
    for (size_t i = 0; i < order.size(); ++i) {
        auto found = live.find(order[i]);
        if (found == live.end() || lastPlace[order[i]] != i) continue;
        loaded.queue.push_back({order[i], std::move(found->second)});
    }
    // Removed events count towards highest too, so a new event never reuses a number that still
    // has lines in the file.
    nextSeq = highest + 1;
    // Each live event needs just one line, so the other complete lines are dead. Three lines that
    // leave two events give 1.
    deadRecords = lines - loaded.queue.size();
    if (loaded.damagedLines > 0) {
        Logger::Error(std::to_string(loaded.damagedLines) + " damaged lines in " + path.filename().string() +
                          " were skipped",
                      TAG);
        // Kept aside before the rewrite below replaces it.
        std::filesystem::path aside = path;
        aside += ".damaged";
        if (Engine::Status kept = Engine::WriteFileAtomic(aside, text); !kept)
            Logger::Error(kept.Error(), TAG);
        // Forced, because a few damaged lines may be far below the usual threshold. If no event
        // survived, this deletes the file.
        CompactIfWorth(loaded.queue, true);
    }
    return loaded;
}

// The JSON writer escapes line breaks inside the texts, so the newline added at the end is the
// only one in the record and Load can split on it.
std::string TrackingJournal::AddLine(uint64_t seq, const TrackingEvent& event) {
    std::string line;
    line.reserve(128 + event.eventName.size() + event.value.size() + event.id.size() + event.cfgId.size() +
                 event.appVersion.size() + event.level.size());
    line += '+';
    AppendNumber(line, seq);
    line += ' ';
    AppendEventJson(line, event);
    line += '\n';
    return line;
}

// Failures are logged and kept in lastError but not returned, so the callers go on with the event
// in memory only.
void TrackingJournal::WriteRecord(const std::string& line) {
    if (!OpenForAppend()) return;
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        // write may take only part of the data, so the loop continues from the first unwritten
        // byte. A call interrupted by a signal is repeated.
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            lastError = path.string() + ": " + std::strerror(errno);
            Logger::Error(lastError, TAG);
            return;
        }
        data += written;
        left -= size_t(written);
    }
}

uint64_t TrackingJournal::Append(const TrackingEvent& event) {
    // Numbers are handed out even when nothing is kept on disk, so callers can treat both cases
    // alike.
    uint64_t seq = nextSeq++;
    if (!path.empty()) WriteRecord(AddLine(seq, event));
    return seq;
}

uint64_t TrackingJournal::AppendDropping(const TrackingEvent& event, uint64_t droppedSeq) {
    uint64_t seq = nextSeq++;
    if (path.empty()) return seq;
    // One write for both, so the file never holds the new event without the drop (or the reverse).
    std::string records = "-";
    AppendNumber(records, droppedSeq);
    records += '\n';
    records += AddLine(seq, event);
    WriteRecord(records);
    // Two lines became dead: the one that added the dropped event and the one that drops it.
    deadRecords += 2;
    return seq;
}

void TrackingJournal::Remove(uint64_t seq) {
    if (path.empty()) return;
    WriteRecord("-" + std::to_string(seq) + "\n");
    // Counts the adding line and this one. An event that was moved once and then removed has three
    // lines, matching 1 from MoveToBack and 2 from here.
    deadRecords += 2;
}

void TrackingJournal::MoveToBack(uint64_t seq) {
    if (path.empty()) return;
    WriteRecord("~" + std::to_string(seq) + "\n");
    // The event stays live and still needs one line, so the move makes only one line superfluous.
    deadRecords += 1;
}

void TrackingJournal::CompactIfWorth(const std::deque<QueuedEvent>& queue, bool force) {
    if (path.empty()) return;
    if (queue.empty()) {
        if (!force && deadRecords == 0) return;
        // Closed before the removal, since later records would otherwise go through the old
        // descriptor into a file that no longer has a name.
        Close();
        std::error_code ec;
        std::filesystem::remove(path, ec);
        deadRecords = 0;
        return;
    }
    // Both limits must be reached. With 100 events queued, 64 dead records are not enough and 100
    // are; with 10 queued, 64 are enough. The cost of a rewrite is thus spread over many changes.
    if (!force && (deadRecords < MIN_DEAD_BEFORE_COMPACT || deadRecords < queue.size())) return;
    std::string text;
    text.reserve(queue.size() * 200);
    for (const QueuedEvent& queued : queue)
        text += AddLine(queued.seq, queued.event);
    if (Engine::Status written = Engine::WriteFileAtomic(path, text); !written) {
        // The dead count and the descriptor stay as they are, so appending goes on and a later
        // call can try the rewrite again.
        lastError = written.Error();
        Logger::Error(lastError, TAG);
        return;
    }
    // The old descriptor points at the replaced file.
    Close();
    deadRecords = 0;
}

} // namespace Quenmar
