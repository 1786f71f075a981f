// The record writers of export: JSON lines composed into megabyte blocks, and SQLite rows through
// prepared statements inside one transaction, the indexes built once the rows are in. The SQLite
// rows are written on a thread of their own while the walk reads and collects the next ones.
#include "tools/export_records.h"

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/block_file.h"
#include "platform/civil_date.h"
#include "platform/text.h"
#include "store/volume_doc.h"
#include "tools/sqlite_api.h"

namespace velmor {

namespace {

bool hasTime(uint32_t seconds) { return seconds != kNoTime; }

void put2(char* out, unsigned value) {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

// The length of the UTF-8 character at text[i] (shortest form, no surrogates, at most U+10FFFF);
// 0 when the bytes there are no such character.
size_t utf8Length(std::string_view text, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = at(i);
  const size_t left = text.size() - i;
  const auto cont = [&](size_t k) { return (at(k) & 0xc0) == 0x80; };
  if (c >= 0xc2 && c <= 0xdf) return left >= 2 && cont(i + 1) ? 2 : 0;
  if (c >= 0xe0 && c <= 0xef) {
    if (left < 3 || !cont(i + 1) || !cont(i + 2)) return 0;
    if (c == 0xe0 && at(i + 1) < 0xa0) return 0;   // overlong
    if (c == 0xed && at(i + 1) >= 0xa0) return 0;  // a surrogate
    return 3;
  }
  if (c >= 0xf0 && c <= 0xf4) {
    if (left < 4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    if (c == 0xf0 && at(i + 1) < 0x90) return 0;
    if (c == 0xf4 && at(i + 1) >= 0x90) return 0;
    return 4;
  }
  return 0;
}

// The description's lines joined by line feeds (the volume keeps each line with CR LF).
std::string descriptionLines(const std::string& description) {
  std::string text;
  size_t i = 0;
  while (i < description.size()) {
    size_t end = description.find_first_of("\r\n", i);
    if (end == std::string::npos) end = description.size();
    if (!text.empty() || i > 0) text += '\n';
    text.append(description, i, end - i);
    i = end;
    if (i < description.size() && description[i] == '\r') ++i;
    if (i < description.size() && description[i] == '\n') ++i;
  }
  return text;
}

// The stored free capacity: a volume without a total keeps the used bytes negated.
int64_t signedCapacity(uint64_t value) { return static_cast<int64_t>(value); }

void appendNumber(std::string& out, int64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

void appendKey(std::string& out, const char* key) {
  out += ",\"";
  out += key;
  out += "\":";
}

void appendTime(std::string& out, uint32_t seconds) {
  if (!hasTime(seconds)) {
    out += "null";
    return;
  }
  char text[24];
  out += '"';
  out.append(text, formatUtcTime(seconds, text));
  out += '"';
}

}  // namespace

size_t formatUtcTime(uint32_t seconds, char* out) {
  int64_t year;
  unsigned month, day;
  civilFromDays(seconds / 86400, year, month, day);
  uint32_t rest = seconds % 86400;
  put2(out, static_cast<unsigned>(year / 100));
  put2(out + 2, static_cast<unsigned>(year % 100));
  out[4] = '-';
  put2(out + 5, month);
  out[7] = '-';
  put2(out + 8, day);
  out[10] = 'T';
  put2(out + 11, rest / 3600);
  out[13] = ':';
  put2(out + 14, rest / 60 % 60);
  out[16] = ':';
  put2(out + 17, rest % 60);
  out[19] = 'Z';
  return 20;
}

void appendJsonString(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    // A run of bytes written as they are.
    size_t start = i;
    while (i < text.size()) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++i;
    }
    out.append(text.data() + start, i - start);
    if (i == text.size()) break;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      size_t n = utf8Length(text, i);
      if (n) {
        out.append(text.data() + i, n);
        i += n;
      } else {
        out += "\\udc";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        ++i;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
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
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    ++i;
  }
  out += '"';
}

// ---- JSON lines

bool JsonLinesWriter::volume(std::string_view nodePath, const VolumeDoc& header) {
  digests_ = header.digestType == 1;
  std::string& o = block_;
  o += "{\"type\":\"volume\",\"id\":";
  appendNumber(o, static_cast<int64_t>(++volumeId_));
  appendKey(o, "node_path");
  appendJsonString(o, nodePath);
  appendKey(o, "label");
  appendJsonString(o, header.label);
  appendKey(o, "serial");
  appendJsonString(o, header.serial);
  appendKey(o, "file_system");
  appendJsonString(o, header.fileSystem);
  appendKey(o, "capacity_total");
  appendNumber(o, signedCapacity(header.capacityTotal));
  appendKey(o, "capacity_free");
  appendNumber(o, signedCapacity(header.capacityFree));
  appendKey(o, "registered");
  appendTime(o, header.registeredTime ? header.registeredTime : kNoTime);
  appendKey(o, "device");
  appendJsonString(o, header.device);
  appendKey(o, "storage_location");
  appendJsonString(o, header.storageLocation);
  appendKey(o, "description");
  appendJsonString(o, descriptionLines(header.description));
  o += "}\n";
  return flushIfFull();
}

bool JsonLinesWriter::entry(std::string_view folder, std::string_view name, const EntryRecord& e) {
  std::string& o = block_;
  o += "{\"type\":\"entry\",\"id\":";
  appendNumber(o, static_cast<int64_t>(++entryId_));
  appendKey(o, "volume_id");
  appendNumber(o, static_cast<int64_t>(volumeId_));
  appendKey(o, "folder");
  appendJsonString(o, folder);
  appendKey(o, "name");
  appendJsonString(o, name);
  appendKey(o, "size");
  appendNumber(o, static_cast<int64_t>(e.size));
  appendKey(o, "mtime");
  appendTime(o, e.timeWrite);
  appendKey(o, "ctime");
  appendTime(o, e.timeCreate);
  appendKey(o, "atime");
  appendTime(o, e.timeAccess);
  appendKey(o, "attributes");
  appendNumber(o, e.attributes);
  appendKey(o, "crc");
  if (digests_ && !e.isFolder())
    appendNumber(o, e.digest);
  else
    o += "null";
  appendKey(o, "comment");
  if (e.comment.empty())
    o += "null";
  else
    appendJsonString(o, e.comment);
  o += e.isFolder() ? ",\"is_folder\":true}\n" : ",\"is_folder\":false}\n";
  return flushIfFull();
}

bool JsonLinesWriter::flushIfFull() { return block_.size() < (1u << 20) || finish(); }

bool JsonLinesWriter::finish() {
  if (block_.empty()) return true;
  bool written = output_.writeLine(block_);
  block_.clear();
  return written;
}

// ---- SQLite

namespace {

// The page size is set before the first table: larger pages mean fewer page writes while the rows
// go in. The small cache is on purpose: the sorter that builds each index writes its runs in
// pieces of the cache's size, and pieces that fit the processor's caches sort much faster than
// one large run (it also keeps memory low).
constexpr const char* kSchema =
    "PRAGMA page_size=16384;"
    "PRAGMA journal_mode=OFF;"
    "PRAGMA synchronous=OFF;"
    "PRAGMA locking_mode=EXCLUSIVE;"
    "PRAGMA cache_size=-2048;"
    "CREATE TABLE volumes("
    "id INTEGER PRIMARY KEY, node_path TEXT NOT NULL, label TEXT, serial TEXT, file_system TEXT, "
    "capacity_total INTEGER, capacity_free INTEGER, registered TEXT, device TEXT, "
    "storage_location TEXT, description TEXT);"
    "CREATE TABLE entries("
    "id INTEGER PRIMARY KEY, volume_id INTEGER NOT NULL REFERENCES volumes(id), folder TEXT NOT "
    "NULL, "
    "name TEXT NOT NULL, size INTEGER NOT NULL, mtime TEXT, ctime TEXT, atime TEXT, "
    "attributes INTEGER NOT NULL, crc INTEGER, comment TEXT, is_folder INTEGER NOT NULL);"
    "BEGIN;";

constexpr const char* kInsertVolume =
    "INSERT INTO volumes(id, node_path, label, serial, file_system, capacity_total, capacity_free, "
    "registered, device, storage_location, description) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
    "?10, ?11)";

// Entries go in kStatementRows to a statement: one statement step per row costs more than its
// values. Their ids are left to SQLite, which numbers the rows of an empty table from 1 in the
// order they go in, as the walk counts them: each row is then appended without a look for
// another row of the same id.
constexpr size_t kStatementRows = 32;

std::string insertEntries(size_t rows) {
  std::string sql =
      "INSERT INTO entries(volume_id, folder, name, size, mtime, ctime, atime, attributes, crc, "
      "comment, is_folder) VALUES";
  for (size_t row = 0; row < rows; ++row)
    sql += row ? ",(?,?,?,?,?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?,?,?,?,?)";
  return sql;
}

// Built after the rows: one sort each instead of an index kept up at every row.
constexpr const char* kFinish =
    "COMMIT;"
    "CREATE INDEX entries_name ON entries(name);"
    "CREATE INDEX entries_size_crc ON entries(size, crc);";

// A text of a row waiting in a batch: where it lies in the batch's bytes; null when absent.
struct TextAt {
  uint32_t offset = 0;
  int32_t length = -1;
};

// An entry row waiting in a batch; its texts are copied, as the walk's views of them do not
// outlive the call.
struct PendingEntry {
  int64_t volumeId, size, attributes, crc;
  bool hasCrc, isFolder;
  TextAt folder, name, times[3], comment;
};

// A volume row waiting in a batch, its texts its own.
struct PendingVolume {
  int64_t id, capacityTotal, capacityFree;
  std::string nodePath, label, serial, fileSystem, registered, device, storageLocation, description;
  bool hasRegistered;
};

// The rows the walk hands to the SQLite thread in one go.
constexpr size_t kBatchRows = 1024;
struct RowBatch {
  std::vector<PendingVolume> volumes;
  std::vector<PendingEntry> entries;
  std::string bytes;  // the entries' texts

  bool empty() const { return volumes.empty() && entries.empty(); }
  void clear() {
    volumes.clear();
    entries.clear();
    bytes.clear();
  }
};

// The walk fills one batch while the SQLite thread writes the one before: a few batches go round
// between the two threads, so memory stays flat and the faster side waits for the slower.
constexpr size_t kBatches = 4;

}  // namespace

struct SqliteWriter::Impl {
  const SqliteApi* api = nullptr;
  sqlite3* db = nullptr;
  sqlite3_stmt* volume = nullptr;
  sqlite3_stmt* batch = nullptr;   // kStatementRows rows
  sqlite3_stmt* single = nullptr;  // one row: the rest of a batch

  // The walk's side. The last time and folder texts kept in the batch being filled are used
  // again while they recur: an entry's three times are mostly equal, a folder's files share it.
  int64_t volumeId = 0;
  bool digests = false;
  RowBatch* filling = nullptr;
  uint32_t lastTime = kNoTime;
  TextAt lastTimeAt, lastFolderAt;

  // Between the threads: batches [written, handed) wait for or are in the SQLite thread's hands.
  RowBatch batches[kBatches];
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t handed = 0, written = 0;
  bool ending = false;
  std::thread writer;
  // Set by the SQLite thread on its first failure (failure before failed); the walk stops then.
  std::atomic<bool> failed{false};
  std::string failure;

  ~Impl() {
    stopWriter();
    close();
  }
  void close() {
    if (!api) return;
    if (volume) api->finalize(volume);
    if (batch) api->finalize(batch);
    if (single) api->finalize(single);
    if (db) api->close_v2(db);
    volume = batch = single = nullptr;
    db = nullptr;
  }

  // ---- the walk's thread

  void startWriter() {
    filling = &batches[0];
    writer = std::thread([this] { writeBatches(); });
  }
  // Hands the batch being filled to the SQLite thread and waits for a free one.
  void handOver() {
    std::unique_lock<std::mutex> lock(mutex);
    ++handed;
    changed.notify_all();
    changed.wait(lock, [&] { return handed - written < kBatches; });
    filling = &batches[handed % kBatches];
    filling->clear();
    lastTime = kNoTime;
    lastFolderAt = {};
  }
  // Hands over what is left and waits until the SQLite thread has written everything.
  void stopWriter() {
    if (!writer.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!filling->empty()) ++handed;
      ending = true;
      changed.notify_all();
    }
    writer.join();
  }

  TextAt keep(std::string_view value) {
    std::string& bytes = filling->bytes;
    TextAt at{static_cast<uint32_t>(bytes.size()), static_cast<int32_t>(value.size())};
    bytes.append(value);
    return at;
  }
  TextAt keepTime(uint32_t seconds) {
    if (!hasTime(seconds)) return {};
    if (seconds != lastTime) {
      char buffer[24];
      lastTimeAt = keep(std::string_view(buffer, formatUtcTime(seconds, buffer)));
      lastTime = seconds;
    }
    return lastTimeAt;
  }
  TextAt keepFolder(std::string_view folder) {
    const std::string& bytes = filling->bytes;
    if (lastFolderAt.length != static_cast<int32_t>(folder.size()) ||
        folder.compare(0, folder.size(), bytes.data() + lastFolderAt.offset, folder.size()) != 0)
      lastFolderAt = keep(folder);
    return lastFolderAt;
  }

  // ---- the SQLite thread

  void writeBatches() {
    for (;;) {
      RowBatch* next;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return written < handed || ending; });
        if (written == handed) return;
        next = &batches[written % kBatches];
      }
      // After a failure the batches are passed over, so that the walk never waits in vain.
      if (!failed.load(std::memory_order_relaxed) && !writeBatch(*next)) {
        failure = api->errmsg(db);
        failed.store(true, std::memory_order_release);
      }
      std::lock_guard<std::mutex> lock(mutex);
      ++written;
      changed.notify_all();
    }
  }
  bool run(sqlite3_stmt* s) {
    int r = api->step(s);
    api->reset(s);
    return r == SQLITE_DONE;
  }
  void text(sqlite3_stmt* s, int i, const std::string& value) {
    api->bind_text(s, i, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  }
  void bindText(sqlite3_stmt* s, int i, const RowBatch& b, TextAt at) {
    if (at.length < 0)
      api->bind_null(s, i);
    else
      api->bind_text(s, i, b.bytes.data() + at.offset, at.length, SQLITE_STATIC);
  }
  // Binds entries [first, first + count) of the batch into s from its first parameter on.
  void bindRows(sqlite3_stmt* s, const RowBatch& b, size_t first, size_t count) {
    int i = 0;
    for (size_t r = first; r < first + count; ++r) {
      const PendingEntry& e = b.entries[r];
      api->bind_int64(s, ++i, e.volumeId);
      bindText(s, ++i, b, e.folder);
      bindText(s, ++i, b, e.name);
      api->bind_int64(s, ++i, e.size);
      for (const TextAt& t : e.times) bindText(s, ++i, b, t);
      api->bind_int64(s, ++i, e.attributes);
      if (e.hasCrc)
        api->bind_int64(s, ++i, e.crc);
      else
        api->bind_null(s, ++i);
      bindText(s, ++i, b, e.comment);
      api->bind_int64(s, ++i, e.isFolder ? 1 : 0);
    }
  }
  // Writes the batch's volumes, then its entries: whole statements' worth, the rest a row at a
  // time. The ids are the walk's, so the tables' order of writing does not matter.
  bool writeBatch(const RowBatch& b) {
    for (const PendingVolume& v : b.volumes) {
      sqlite3_stmt* s = volume;
      api->bind_int64(s, 1, v.id);
      text(s, 2, v.nodePath);
      text(s, 3, v.label);
      text(s, 4, v.serial);
      text(s, 5, v.fileSystem);
      api->bind_int64(s, 6, v.capacityTotal);
      api->bind_int64(s, 7, v.capacityFree);
      if (v.hasRegistered)
        text(s, 8, v.registered);
      else
        api->bind_null(s, 8);
      text(s, 9, v.device);
      text(s, 10, v.storageLocation);
      text(s, 11, v.description);
      if (!run(s)) return false;
    }
    const size_t rows = b.entries.size();
    size_t r = 0;
    for (; rows - r >= kStatementRows; r += kStatementRows) {
      bindRows(batch, b, r, kStatementRows);
      if (!run(batch)) return false;
    }
    for (; r < rows; ++r) {
      bindRows(single, b, r, 1);
      if (!run(single)) return false;
    }
    return true;
  }
};

SqliteWriter::SqliteWriter() = default;
SqliteWriter::~SqliteWriter() = default;

bool SqliteWriter::create(const std::string& path) {
  impl_ = std::make_unique<Impl>();
  Impl& d = *impl_;
  d.api = sqliteApi();
  if (!d.api) {
    errorText_ = sqliteApiError();
    return false;
  }
  // A file that is there is replaced, as a line export truncates it.
  BlockWriter truncate(4096);
  if (!truncate.create(path) || !truncate.close()) {
    errorText_ = kTextCannotCreateFile;
    return false;
  }
  const std::string real = toRealName(path);
  // One thread at a time uses the connection (the walk's hands it over whole): no locking.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (d.api->open_v2(real.c_str(), &d.db, flags, nullptr) != SQLITE_OK ||
      d.api->exec(d.db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
      d.api->prepare_v2(d.db, kInsertVolume, -1, &d.volume, nullptr) != SQLITE_OK ||
      d.api->prepare_v2(d.db, insertEntries(kStatementRows).c_str(), -1, &d.batch, nullptr) !=
          SQLITE_OK ||
      d.api->prepare_v2(d.db, insertEntries(1).c_str(), -1, &d.single, nullptr) != SQLITE_OK) {
    errorText_ = d.db ? d.api->errmsg(d.db) : kTextCannotCreateFile;
    d.close();
    return false;
  }
  for (RowBatch& b : d.batches) {
    b.entries.reserve(kBatchRows);
    b.bytes.reserve(kBatchRows * 128);
  }
  d.startWriter();
  return true;
}

bool SqliteWriter::volume(std::string_view nodePath, const VolumeDoc& header) {
  Impl& d = *impl_;
  if (!d.db || d.failed.load(std::memory_order_relaxed)) return false;
  d.digests = header.digestType == 1;
  PendingVolume& v = d.filling->volumes.emplace_back();
  v.id = ++d.volumeId;
  v.nodePath = nodePath;
  v.label = header.label;
  v.serial = header.serial;
  v.fileSystem = header.fileSystem;
  v.capacityTotal = signedCapacity(header.capacityTotal);
  v.capacityFree = signedCapacity(header.capacityFree);
  const uint32_t registered = header.registeredTime ? header.registeredTime : kNoTime;
  v.hasRegistered = hasTime(registered);
  if (v.hasRegistered) {
    char buffer[24];
    v.registered.assign(buffer, formatUtcTime(registered, buffer));
  }
  v.device = header.device;
  v.storageLocation = header.storageLocation;
  v.description = descriptionLines(header.description);
  if (d.filling->volumes.size() >= kBatchRows) d.handOver();
  return true;
}

bool SqliteWriter::entry(std::string_view folder, std::string_view name, const EntryRecord& e) {
  Impl& d = *impl_;
  if (!d.db || d.failed.load(std::memory_order_relaxed)) return false;
  const bool folderEntry = e.isFolder();
  PendingEntry& row = d.filling->entries.emplace_back();
  row.volumeId = d.volumeId;
  row.folder = d.keepFolder(folder);
  row.name = d.keep(name);
  row.size = static_cast<int64_t>(e.size);
  row.times[0] = d.keepTime(e.timeWrite);
  row.times[1] = d.keepTime(e.timeCreate);
  row.times[2] = d.keepTime(e.timeAccess);
  row.attributes = e.attributes;
  row.hasCrc = d.digests && !folderEntry;
  row.crc = e.digest;
  row.comment = e.comment.empty() ? TextAt{} : d.keep(e.comment);
  row.isFolder = folderEntry;
  if (d.filling->entries.size() >= kBatchRows) d.handOver();
  return true;
}

bool SqliteWriter::finish() {
  if (!impl_ || !impl_->db) return false;
  Impl& d = *impl_;
  d.stopWriter();
  bool done = !d.failed.load(std::memory_order_acquire);
  if (!done) {
    errorText_ = d.failure;
  } else if (d.api->exec(d.db, kFinish, nullptr, nullptr, nullptr) != SQLITE_OK) {
    errorText_ = d.api->errmsg(d.db);
    done = false;
  }
  d.close();
  return done;
}

}  // namespace velmor
