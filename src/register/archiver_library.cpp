// Archiver rows served by libarchive. A row names the libarchive formats and filters that read it;
// which of those the installed library supports is asked once per process. Filters that libarchive
// could only serve through an outside program are left off, so that listing never starts a program.
// libarchive and libcurl are opened on first use: when one cannot be loaded, its rows are
// unavailable.
#include "register/archiver_library.h"

#include <cstring>

#include "platform/module_info.h"
#include "platform/text.h"
#include "platform/utf8_ctype_scope.h"
#include "register/archive_api.h"
#include "register/curl_api.h"

namespace velmor {

namespace {

// One bit per libarchive format or filter. kSupport, kRowReaders and readers_ all use these bits,
// so a new bit also needs an entry in kSupport: without one installedReaders never reports it, and
// a row that requires it stays unavailable.
enum : uint32_t {
  kZip = 1u << 0,
  kLha = 1u << 1,
  kCab = 1u << 2,
  kRar = 1u << 3,
  kRar5 = 1u << 4,
  k7Zip = 1u << 5,
  kTar = 1u << 6,
  kRaw = 1u << 7,
  kGzip = 1u << 8,
  kBzip2 = 1u << 9,
  kCompress = 1u << 10,
  kXz = 1u << 11,
  kLzma = 1u << 12,
  kLzip = 1u << 13,
  kZstd = 1u << 14,
  kLz4 = 1u << 15,
  kRpm = 1u << 16,
  kCpio = 1u << 17,
  kXar = 1u << 18,
  kAr = 1u << 19,
  kIso9660 = 1u << 20,
  kWarc = 1u << 21,
  kTarFilters = kGzip | kBzip2 | kCompress | kXz | kLzma | kLzip | kZstd | kLz4,
  // What a compressed file may hold: a tar most often, a cpio or web archive now and then, and
  // anything else is one lone file (raw).
  kStreamReaders = kTar | kCpio | kWarc | kRaw | kTarFilters,
  // Raw is left out on purpose: it accepts any bytes as one lone file, so with it every ".exe"
  // would pass as a self-extracting archive.
  kSelfExtracting = kZip | kLha | kCab | kRar | kRar5 | k7Zip,
};

// enable points at a member of ArchiveApi that is itself a function pointer. The table can
// therefore be constant before the library is loaded; the real function is fetched through
// api->*enable at the call.
struct ReaderSupport {
  uint32_t bit;
  int (*ArchiveApi::*enable)(struct archive*);
};

constexpr ReaderSupport kSupport[] = {
    {kZip, &ArchiveApi::read_support_format_zip},
    {kLha, &ArchiveApi::read_support_format_lha},
    {kCab, &ArchiveApi::read_support_format_cab},
    {kRar, &ArchiveApi::read_support_format_rar},
    {kRar5, &ArchiveApi::read_support_format_rar5},
    {k7Zip, &ArchiveApi::read_support_format_7zip},
    {kTar, &ArchiveApi::read_support_format_tar},
    {kRaw, &ArchiveApi::read_support_format_raw},
    {kGzip, &ArchiveApi::read_support_filter_gzip},
    {kBzip2, &ArchiveApi::read_support_filter_bzip2},
    {kCompress, &ArchiveApi::read_support_filter_compress},
    {kXz, &ArchiveApi::read_support_filter_xz},
    {kLzma, &ArchiveApi::read_support_filter_lzma},
    {kLzip, &ArchiveApi::read_support_filter_lzip},
    {kZstd, &ArchiveApi::read_support_filter_zstd},
    {kLz4, &ArchiveApi::read_support_filter_lz4},
    {kRpm, &ArchiveApi::read_support_filter_rpm},
    {kCpio, &ArchiveApi::read_support_format_cpio},
    {kXar, &ArchiveApi::read_support_format_xar},
    {kAr, &ArchiveApi::read_support_format_ar},
    {kIso9660, &ArchiveApi::read_support_format_iso9660},
    {kWarc, &ArchiveApi::read_support_format_warc},
};

const std::string_view kArchiveLibrary = archiveLibraryName();

// A row is known by its index. kRowReaders runs parallel to this table, and loadSelfExtracting
// writes the indexes 0 to 3 for .zip, .lzh, .cab and .rar directly, so new rows must go in after
// those four and at the same place in both tables.
const ArchiverRow kRows[] = {
    {".zip", kArchiveLibrary, "zip", true},       {".lzh", kArchiveLibrary, "lha", true},
    {".cab", kArchiveLibrary, "cab", true},       {".rar", kArchiveLibrary, "rar", true},
    {".tar", kArchiveLibrary, "tar", true},       {".Z", kArchiveLibrary, "compress", true},
    {".gz", kArchiveLibrary, "gzip", true},       {".tgz", kArchiveLibrary, "gzip", true},
    {".7z", kArchiveLibrary, "7zip", true},       {".xz", kArchiveLibrary, "xz", true},
    {".txz", kArchiveLibrary, "xz", true},        {".tar.xz", kArchiveLibrary, "xz", true},
    {".bz2", kArchiveLibrary, "bzip2", true},     {".tbz2", kArchiveLibrary, "bzip2", true},
    {".tar.bz2", kArchiveLibrary, "bzip2", true}, {".zst", kArchiveLibrary, "zstd", true},
    {".tzst", kArchiveLibrary, "zstd", true},     {".tar.zst", kArchiveLibrary, "zstd", true},
    {".lz4", kArchiveLibrary, "lz4", true},       {".lzma", kArchiveLibrary, "lzma", true},
    {".lz", kArchiveLibrary, "lzip", true},       {".cpio", kArchiveLibrary, "cpio", true},
    {".xar", kArchiveLibrary, "xar", true},       {".ar", kArchiveLibrary, "ar", true},
    {".deb", kArchiveLibrary, "ar", true},        {".rpm", kArchiveLibrary, "rpm", true},
    {".iso", kArchiveLibrary, "iso9660", true},   {".warc", kArchiveLibrary, "warc", true},
    {"..ftp", curlLibraryName(), "", false},
};

// Per row: what must be readable for the row to be available, and what its reader enables.
struct RowReaders {
  // Every bit here must be installed, or the row is unavailable.
  uint32_t required;
  // Bits here that are not installed are dropped in load. The .rar row requires kRar but also
  // wants kRar5: without the second it still loads and reads the older format only.
  uint32_t wanted;
};

// Matched to kRows by position. The compressed rows require tar as well as their filter, so even a
// lone x.gz needs both. A .deb is read as the plain ar file it is, so its members are the inner
// tars, not the packaged files. The zeros at the end belong to the FTP row.
constexpr RowReaders kRowReaders[] = {
    {kZip, kZip},
    {kLha, kLha},
    {kCab, kCab},
    {kRar, kRar | kRar5},
    {kTar, kStreamReaders},
    {kTar | kCompress, kStreamReaders},
    {kTar | kGzip, kStreamReaders},
    {kTar | kGzip, kStreamReaders},
    {k7Zip, k7Zip},
    {kTar | kXz, kStreamReaders},
    {kTar | kXz, kStreamReaders},
    {kTar | kXz, kStreamReaders},
    {kTar | kBzip2, kStreamReaders},
    {kTar | kBzip2, kStreamReaders},
    {kTar | kBzip2, kStreamReaders},
    {kTar | kZstd, kStreamReaders},
    {kTar | kZstd, kStreamReaders},
    {kTar | kZstd, kStreamReaders},
    {kTar | kLz4, kStreamReaders},
    {kTar | kLzma, kStreamReaders},
    {kTar | kLzip, kStreamReaders},
    {kCpio, kCpio | kTarFilters},
    {kXar, kXar},
    {kAr, kAr},
    {kAr, kAr},
    {kRpm | kCpio, kRpm | kCpio | kTarFilters},
    {kIso9660, kIso9660},
    {kWarc, kWarc | kTarFilters},
    {0, 0},
};
// Compares the lengths only; two rows swapped in one table still compile and would give each
// extension the other's readers.
static_assert(std::size(kRows) == std::size(kRowReaders));

// The readers the installed libarchive serves by itself (ARCHIVE_OK; a warning means an outside
// program would do the work). None when libarchive cannot be loaded.
uint32_t installedReaders() {
  // Worked out on the first call and then fixed for the life of the process, including the empty
  // mask of a library that could not be loaded.
  static const uint32_t mask = [] {
    uint32_t m = 0;
    const ArchiveApi* api = archiveApi();
    if (!api) return m;
    for (const ReaderSupport& s : kSupport) {
      struct archive* a = api->read_new();
      if (!a) continue;
      if ((api->*s.enable)(a) == ARCHIVE_OK) m |= s.bit;
      api->read_free(a);
    }
    return m;
  }();
  return mask;
}

// The test for a zero need matters because (x & 0) == 0 holds for any mask: a row that requires
// nothing would otherwise count as available.
bool rowAvailable(size_t row) {
  if (row >= std::size(kRows) || !kRows[row].selectable) return false;
  uint32_t need = kRowReaders[row].required;
  return need != 0 && (installedReaders() & need) == need;
}

std::string dottedVersion(unsigned major, unsigned minor, unsigned patch, bool fourth) {
  std::string v = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  return fourth ? v + ".0" : v;
}

// Both the size of block_ and the length asked of each read; the two must stay equal, or a read
// could run past the buffer.
constexpr size_t kReadBlock = 128 * 1024;

}  // namespace

std::span<const ArchiverRow> archiverRows() { return kRows; }

// Each early return hands back the facts with available still false; the flag is set only after
// the version and the module file are both known.
ArchiverRowFacts describeArchiverRow(size_t row) {
  ArchiverRowFacts facts;
  if (row >= std::size(kRows)) return facts;
  ModuleFile module;
  if (kRows[row].selectable) {
    // rowAvailable loaded the library; the module is the file one of its functions lies in.
    const ArchiveApi* api = rowAvailable(row) ? archiveApi() : nullptr;
    if (!api || !moduleContaining(reinterpret_cast<const void*>(api->version_number), module))
      return facts;
    int n = api->version_number();
    facts.archiverVersion = dottedVersion(n / 1000000, n / 1000 % 1000, n % 1000, false);
    facts.fileVersion = dottedVersion(n / 1000000, n / 1000 % 1000, n % 1000, true);
  } else {
    // The FTP row: libcurl with its ftp protocol.
    const CurlApi* api = curlApi();
    if (!api) return facts;
    const curl_version_info_data* info = api->version_info(CURLVERSION_NOW);
    bool ftp = false;
    // The protocol list ends with a null pointer. When info is null the loop does not run and ftp
    // stays false, so the return below is taken before info is dereferenced for the version.
    for (const char* const* p = info ? info->protocols : nullptr; p && *p; ++p)
      if (std::strcmp(*p, "ftp") == 0) ftp = true;
    if (!ftp || !moduleContaining(reinterpret_cast<const void*>(api->version_info), module))
      return facts;
    // libcurl packs its version one byte per part: 0x030602 gives 3, 6 and 2.
    unsigned n = info->version_num;
    facts.archiverVersion = dottedVersion(n >> 16, (n >> 8) & 0xff, n & 0xff, false);
    facts.fileVersion = dottedVersion(n >> 16, (n >> 8) & 0xff, n & 0xff, true);
  }
  facts.available = true;
  facts.productVersion = facts.fileVersion;
  facts.modulePath = module.path;
  facts.hasModuleTime = module.hasTime;
  facts.moduleTime = module.writeTime;
  return facts;
}

// The dot stays in the result: "x.tar.gz" gives ".gz" and a bare ".zip" gives itself, which probe
// relies on. In "a.b/c" the last dot lies before the last separator, so the answer is empty.
std::string_view extensionOf(std::string_view path) {
  size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  size_t sep = path.find_last_of("/\\");
  if (sep != std::string_view::npos && sep > dot) return {};
  return path.substr(dot);
}

// ---- ArchiverLibrary ----

struct ArchiverCallbacks {
  // Every call refills the same buffer, which libarchive allows because it is done with a block
  // once it asks for the next. A result of 0 tells it that the file has ended.
  static la_ssize_t read(struct archive*, void* data, const void** block) {
    auto* self = static_cast<ArchiverLibrary*>(data);
    *block = self->block_.get();
    int64_t got = self->file_.read(self->block_.get(), kReadBlock);
    return got < 0 ? ARCHIVE_FATAL : static_cast<la_ssize_t>(got);
  }
  // Skipping is a seek, kept inside the file so that a damaged size cannot run past its end.
  static la_int64_t skip(struct archive*, void* data, la_int64_t request) {
    auto* self = static_cast<ArchiverLibrary*>(data);
    int64_t here = self->file_.seek(0, 1);
    if (here < 0 || request <= 0) return 0;
    int64_t left = static_cast<int64_t>(self->file_.size()) - here;
    // With a size of 1000, a position of 900 and a request of 300, left is 100 and so is step.
    // libarchive accepts a short skip, or 0, and reads its way over the rest.
    int64_t step = request < left ? request : (left > 0 ? left : 0);
    if (step == 0 || self->file_.seek(step, 1) < 0) return 0;
    return step;
  }
  static la_int64_t seek(struct archive*, void* data, la_int64_t offset, int whence) {
    auto* self = static_cast<ArchiverLibrary*>(data);
    int64_t pos = self->file_.seek(offset, whence == SEEK_SET ? 0 : whence == SEEK_CUR ? 1 : 2);
    return pos < 0 ? ARCHIVE_FATAL : pos;
  }
};

ArchiverLibrary::ArchiverLibrary() = default;
ArchiverLibrary::~ArchiverLibrary() { closeReader(); }

// Tries the two-part extension over the whole table before the last part. "x.tar.xz" matches the
// ".tar.xz" row at index 11; "x.tar.gz" finds no ".tar.gz" row and falls back to ".gz" at index 6.
int ArchiverLibrary::selectRow(std::string_view path) {
  std::string_view ext = extensionOf(path);
  if (ext.empty()) return -1;
  // A two-part extension (".tar.xz") has a row of its own; the last part alone reads it too.
  std::string_view inner = extensionOf(path.substr(0, path.size() - ext.size()));
  std::string_view candidates[2] = {path.substr(path.size() - ext.size() - inner.size()), ext};
  // Without an inner extension both candidates are the same text, so the first pass is left out.
  for (size_t c = inner.empty() ? 1 : 0; c < 2; ++c)
    for (size_t i = 0; i < std::size(kRows); ++i)
      if (kRows[i].selectable && !kRows[i].prefix.empty() &&
          equalsNoCase(kRows[i].extension, candidates[c]))
        return static_cast<int>(i);
  return -1;
}

// Clearing readers_ also makes every later openReader on this object return null.
void ArchiverLibrary::fail(const char* text) {
  errorFlag_ = true;
  errorText_ = text;
  readers_ = 0;
}

Status ArchiverLibrary::outcome() const {
  return errorFlag_ ? Status::sourceUnavailable(errorText_) : Status::done();
}

Status ArchiverLibrary::load(int row) {
  if (loaded_) return outcome();
  // Set before any check, so that a failure is remembered like a success and a second call does
  // not try again, even with another row.
  loaded_ = true;
  row_ = row;
  if (row < 0 || static_cast<size_t>(row) >= std::size(kRows) || !kRows[row].selectable) {
    fail("Unsupported archive format");
    return outcome();
  }
  if (!archiveApi()) {
    fail(archiveLibraryBroken()
             ? "Archiver dll broken or version invalid. Some entry point not found"
             : "Archiver dll not found");
    return outcome();
  }
  // The library loaded but lacks a reader this row requires; the text is the same as for a library
  // that is absent.
  if (!rowAvailable(static_cast<size_t>(row))) {
    fail("Archiver dll not found");
    return outcome();
  }
  readers_ = kRowReaders[row].wanted & installedReaders();
  return Status::done();
}

Status ArchiverLibrary::loadSelfExtracting(const std::string& path) {
  if (loaded_) return outcome();
  loaded_ = true;
  row_ = -1;
  // Must be set before openReader, which returns null while readers_ is 0. That is also how a
  // libarchive that cannot be loaded ends up as "Unsupported archive format" here. On success the
  // mask stays, so a later openReader accepts all of these formats, not just the one found.
  readers_ = kSelfExtracting & installedReaders();
  bool found = false;
  Utf8CtypeScope utf8Names;
  if (struct archive* a = openReader(path)) {
    struct archive_entry* entry = nullptr;
    const ArchiveApi& api = *archiveApi();  // openReader succeeded: the library is loaded
    int r = api.read_next_header(a, &entry);
    // An archive without members answers with end of file instead, so it is not taken as
    // self-extracting.
    if (r == ARCHIVE_OK || r == ARCHIVE_WARN) {
      found = true;
      // libarchive knows the format only once a header has been read. The mask drops the variant
      // bits, so that each family compares equal to its base code.
      switch (api.format(a) & ARCHIVE_FORMAT_BASE_MASK) {
        case ARCHIVE_FORMAT_ZIP:
          row_ = 0;
          break;
        case ARCHIVE_FORMAT_LHA:
          row_ = 1;
          break;
        case ARCHIVE_FORMAT_CAB:
          row_ = 2;
          break;
        case ARCHIVE_FORMAT_RAR:
        case ARCHIVE_FORMAT_RAR_V5:
          row_ = 3;
          break;
        default:
          break;
      }
    }
  }
  closeReader();
  if (!found) {
    fail("Unsupported archive format");
    return outcome();
  }
  return Status::done();
}

Status ArchiverLibrary::loadFor(const std::string& path) {
  if (equalsAsciiNoCase(extensionOf(path), ".exe")) return loadSelfExtracting(path);
  return load(selectRow(path));
}

// Uses a fresh object because a load runs once per object. Only a ".exe" path has its file opened;
// for other paths the extension alone decides, so an existing but damaged x.zip still gives an
// empty text.
std::string ArchiverLibrary::probe(const std::string& path) {
  ArchiverLibrary library;
  static_cast<void>(library.loadFor(path));  // the error text is the answer
  return library.errorText();
}

struct archive* ArchiverLibrary::openReader(const std::string& path) {
  closeReader();
  // readers_ is only set from a loaded library, so a non-zero one means archiveApi() is there.
  const ArchiveApi* api = readers_ != 0 ? archiveApi() : nullptr;
  if (!api || !file_.open(path, FileReader::Access::Random)) return nullptr;
  // Allocated at the first open and kept by closeReader, so reopening reuses it.
  if (!block_) block_.reset(new unsigned char[kReadBlock]);
  reader_ = api->read_new();
  if (!reader_) {
    file_.close();
    return nullptr;
  }
  for (const ReaderSupport& s : kSupport)
    if (readers_ & s.bit) (api->*s.enable)(reader_);
  // The callbacks get this pointer back as their data and reach file_ and block_ through it; it
  // and the callbacks have to be set before read_open1, which already starts reading.
  api->read_set_callback_data(reader_, this);
  api->read_set_read_callback(reader_, ArchiverCallbacks::read);
  api->read_set_skip_callback(reader_, ArchiverCallbacks::skip);
  api->read_set_seek_callback(reader_, ArchiverCallbacks::seek);
  if (api->read_open1(reader_) != ARCHIVE_OK) {
    closeReader();
    return nullptr;
  }
  return reader_;
}

void ArchiverLibrary::closeReader() {
  // A reader can only have come from a loaded library, so archiveApi() needs no test here. The
  // reader goes before the file it reads through. Calling this with nothing open is harmless, and
  // openReader does so first each time.
  if (reader_) archiveApi()->read_free(reader_);
  reader_ = nullptr;
  file_.close();
}

// ---- ArchiveExtensionTable ----

void ArchiveExtensionTable::refresh() {
  for (size_t i = 0; i < kExtensions.size(); ++i)
    available_[i] = ArchiverLibrary::probe(std::string(kExtensions[i])).empty();
}

bool ArchiveExtensionTable::isArchiveFile(std::string_view name, std::string_view folderPath,
                                          std::string_view rootPath, bool selfExtracting) const {
  std::string_view ext = extensionOf(name);
  if (ext.empty()) return false;
  // A listed extension is answered from its mark without touching the disk; only a ".exe" with
  // selfExtracting set goes on to open the file.
  for (size_t i = 0; i < kExtensions.size(); ++i)
    if (equalsNoCase(kExtensions[i], ext)) return available_[i];
  if (!selfExtracting || !equalsAsciiNoCase(ext, ".exe")) return false;
  // rootPath, folderPath and name joined with single separators; empty parts add none (the walk
  // asks about a volume's own path with the whole path as name).
  std::string path;
  // Root "/", folder "/a" and name "b.exe" give "/", then "/a", then "/a/b.exe". Leading
  // separators are stripped only once path holds something, so an absolute first part keeps its
  // own.
  for (std::string_view part : {rootPath, folderPath, name}) {
    while (!part.empty() && part.front() == '/' && !path.empty()) part.remove_prefix(1);
    if (part.empty()) continue;
    if (!path.empty() && path.back() != '/') path += '/';
    path += part;
  }
  return ArchiverLibrary::probe(path).empty();
}

}  // namespace velmor
