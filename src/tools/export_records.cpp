// The record writers of export: JSON lines composed into megabyte blocks, and SQLite rows through
// two prepared statements inside one transaction, the indexes built once the rows are in.
#include "tools/export_records.h"

#include <charconv>
#include <cstring>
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

// Entries go in kBatchRows to a statement: one statement step per row costs more than its values.
constexpr int kBatchRows = 32;
constexpr int kEntryColumns = 12;

std::string insertEntries(int rows) {
  std::string sql =
      "INSERT INTO entries(id, volume_id, folder, name, size, mtime, ctime, atime, attributes, "
      "crc, comment, is_folder) VALUES";
  for (int row = 0; row < rows; ++row)
    sql += row ? ",(?,?,?,?,?,?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?,?,?,?,?,?)";
  return sql;
}

// Built after the rows: one sort each instead of an index kept up at every row.
constexpr const char* kFinish =
    "COMMIT;"
    "CREATE INDEX entries_name ON entries(name);"
    "CREATE INDEX entries_size_crc ON entries(size, crc);";

// A text of a row waiting in the batch: where it lies in the batch's bytes; null when absent.
struct TextAt {
  uint32_t offset = 0;
  int32_t length = -1;
};

// An entry row waiting for its batch to be full; its texts are copied, as the walk's views of
// them do not outlive the call.
struct PendingEntry {
  int64_t id, volumeId, size, attributes, crc;
  bool hasCrc, isFolder;
  TextAt folder, name, times[3], comment;
};

}  // namespace

struct SqliteWriter::Impl {
  const SqliteApi* api = nullptr;
  sqlite3* db = nullptr;
  sqlite3_stmt* volume = nullptr;
  sqlite3_stmt* batch = nullptr;   // kBatchRows rows
  sqlite3_stmt* single = nullptr;  // one row: the rest of the last batch
  int64_t volumeId = 0, entryId = 0;
  bool digests = false;
  bool failed = false;
  char times[24];
  std::vector<PendingEntry> pending;
  std::string bytes;  // the pending rows' texts

  ~Impl() { close(); }
  void close() {
    if (!api) return;
    if (volume) api->finalize(volume);
    if (batch) api->finalize(batch);
    if (single) api->finalize(single);
    if (db) api->close_v2(db);
    volume = batch = single = nullptr;
    db = nullptr;
  }
  void text(sqlite3_stmt* s, int i, std::string_view value) {
    api->bind_text(s, i, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  }
  void time(sqlite3_stmt* s, int i, uint32_t seconds, char* buffer) {
    if (!hasTime(seconds))
      api->bind_null(s, i);
    else
      text(s, i, std::string_view(buffer, formatUtcTime(seconds, buffer)));
  }
  bool run(sqlite3_stmt* s) {
    int r = api->step(s);
    api->reset(s);
    if (r != SQLITE_DONE) failed = true;
    return !failed;
  }

  TextAt keep(std::string_view value) {
    TextAt at{static_cast<uint32_t>(bytes.size()), static_cast<int32_t>(value.size())};
    bytes.append(value);
    return at;
  }
  TextAt keepTime(uint32_t seconds) {
    if (!hasTime(seconds)) return {};
    char buffer[24];
    return keep(std::string_view(buffer, formatUtcTime(seconds, buffer)));
  }
  void bindText(sqlite3_stmt* s, int i, TextAt at) {
    if (at.length < 0)
      api->bind_null(s, i);
    else
      api->bind_text(s, i, bytes.data() + at.offset, at.length, SQLITE_STATIC);
  }
  // Binds rows [first, first + count) of the pending ones into s from its first parameter on.
  void bindRows(sqlite3_stmt* s, size_t first, size_t count) {
    int i = 0;
    for (size_t r = first; r < first + count; ++r) {
      const PendingEntry& e = pending[r];
      api->bind_int64(s, ++i, e.id);
      api->bind_int64(s, ++i, e.volumeId);
      bindText(s, ++i, e.folder);
      bindText(s, ++i, e.name);
      api->bind_int64(s, ++i, e.size);
      for (const TextAt& t : e.times) bindText(s, ++i, t);
      api->bind_int64(s, ++i, e.attributes);
      if (e.hasCrc)
        api->bind_int64(s, ++i, e.crc);
      else
        api->bind_null(s, ++i);
      bindText(s, ++i, e.comment);
      api->bind_int64(s, ++i, e.isFolder ? 1 : 0);
    }
  }
  // Writes the pending rows: whole batches through one statement, the rest a row at a time.
  bool flush() {
    size_t r = 0;
    for (; !failed && pending.size() - r >= kBatchRows; r += kBatchRows) {
      bindRows(batch, r, kBatchRows);
      run(batch);
    }
    for (; !failed && r < pending.size(); ++r) {
      bindRows(single, r, 1);
      run(single);
    }
    pending.clear();
    bytes.clear();
    return !failed;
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
  if (d.api->open_v2(real.c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
          SQLITE_OK ||
      d.api->exec(d.db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
      d.api->prepare_v2(d.db, kInsertVolume, -1, &d.volume, nullptr) != SQLITE_OK ||
      d.api->prepare_v2(d.db, insertEntries(kBatchRows).c_str(), -1, &d.batch, nullptr) !=
          SQLITE_OK ||
      d.api->prepare_v2(d.db, insertEntries(1).c_str(), -1, &d.single, nullptr) != SQLITE_OK) {
    errorText_ = d.db ? d.api->errmsg(d.db) : kTextCannotCreateFile;
    d.close();
    return false;
  }
  d.pending.reserve(kBatchRows);
  return true;
}

bool SqliteWriter::volume(std::string_view nodePath, const VolumeDoc& header) {
  Impl& d = *impl_;
  if (d.failed || !d.db) return false;
  d.digests = header.digestType == 1;
  sqlite3_stmt* s = d.volume;
  const std::string description = descriptionLines(header.description);
  d.api->bind_int64(s, 1, ++d.volumeId);
  d.text(s, 2, nodePath);
  d.text(s, 3, header.label);
  d.text(s, 4, header.serial);
  d.text(s, 5, header.fileSystem);
  d.api->bind_int64(s, 6, signedCapacity(header.capacityTotal));
  d.api->bind_int64(s, 7, signedCapacity(header.capacityFree));
  d.time(s, 8, header.registeredTime ? header.registeredTime : kNoTime, d.times);
  d.text(s, 9, header.device);
  d.text(s, 10, header.storageLocation);
  d.text(s, 11, description);
  return d.run(s);
}

bool SqliteWriter::entry(std::string_view folder, std::string_view name, const EntryRecord& e) {
  Impl& d = *impl_;
  if (d.failed || !d.db) return false;
  const bool folderEntry = e.isFolder();
  PendingEntry& row = d.pending.emplace_back();
  row.id = ++d.entryId;
  row.volumeId = d.volumeId;
  row.folder = d.keep(folder);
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
  return d.pending.size() < kBatchRows || d.flush();
}

bool SqliteWriter::finish() {
  if (!impl_ || !impl_->db) return false;
  Impl& d = *impl_;
  bool done = d.flush() && d.api->exec(d.db, kFinish, nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!done) errorText_ = d.api->errmsg(d.db);
  d.close();
  return done;
}

}  // namespace velmor
