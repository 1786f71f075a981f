// The libarchive functions Velmor calls, as a table of addresses resolved when an archive is first
// needed. Nothing links libarchive: a search or an export never pays for loading it. The library's
// own headers still give the types and constants.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

namespace velmor {

// X(member, function) for every libarchive function in the table.
#define VELMOR_ARCHIVE_FUNCTIONS(X)                                     \
  X(version_number, archive_version_number)                             \
  X(read_new, archive_read_new)                                         \
  X(read_free, archive_read_free)                                       \
  X(read_support_format_zip, archive_read_support_format_zip)           \
  X(read_support_format_lha, archive_read_support_format_lha)           \
  X(read_support_format_cab, archive_read_support_format_cab)           \
  X(read_support_format_rar, archive_read_support_format_rar)           \
  X(read_support_format_rar5, archive_read_support_format_rar5)         \
  X(read_support_format_7zip, archive_read_support_format_7zip)         \
  X(read_support_format_tar, archive_read_support_format_tar)           \
  X(read_support_format_raw, archive_read_support_format_raw)           \
  X(read_support_format_cpio, archive_read_support_format_cpio)         \
  X(read_support_format_xar, archive_read_support_format_xar)           \
  X(read_support_format_ar, archive_read_support_format_ar)             \
  X(read_support_format_iso9660, archive_read_support_format_iso9660)   \
  X(read_support_format_warc, archive_read_support_format_warc)         \
  X(read_support_filter_gzip, archive_read_support_filter_gzip)         \
  X(read_support_filter_bzip2, archive_read_support_filter_bzip2)       \
  X(read_support_filter_compress, archive_read_support_filter_compress) \
  X(read_support_filter_xz, archive_read_support_filter_xz)             \
  X(read_support_filter_lzma, archive_read_support_filter_lzma)         \
  X(read_support_filter_lzip, archive_read_support_filter_lzip)         \
  X(read_support_filter_zstd, archive_read_support_filter_zstd)         \
  X(read_support_filter_lz4, archive_read_support_filter_lz4)           \
  X(read_support_filter_rpm, archive_read_support_filter_rpm)           \
  X(read_set_callback_data, archive_read_set_callback_data)             \
  X(read_set_read_callback, archive_read_set_read_callback)             \
  X(read_set_skip_callback, archive_read_set_skip_callback)             \
  X(read_set_seek_callback, archive_read_set_seek_callback)             \
  X(read_open1, archive_read_open1)                                     \
  X(read_next_header, archive_read_next_header)                         \
  X(read_data, archive_read_data)                                       \
  X(format, archive_format)                                             \
  X(filter_code, archive_filter_code)                                   \
  X(entry_pathname, archive_entry_pathname)                             \
  X(entry_pathname_utf8, archive_entry_pathname_utf8)                   \
  X(entry_filetype, archive_entry_filetype)                             \
  X(entry_mode, archive_entry_mode)                                     \
  X(entry_perm, archive_entry_perm)                                     \
  X(entry_mtime, archive_entry_mtime)                                   \
  X(entry_mtime_is_set, archive_entry_mtime_is_set)                     \
  X(entry_birthtime, archive_entry_birthtime)                           \
  X(entry_birthtime_is_set, archive_entry_birthtime_is_set)             \
  X(entry_atime, archive_entry_atime)                                   \
  X(entry_atime_is_set, archive_entry_atime_is_set)                     \
  X(entry_size, archive_entry_size)                                     \
  X(entry_size_is_set, archive_entry_size_is_set)                       \
  X(entry_is_encrypted, archive_entry_is_encrypted)

struct ArchiveApi {
#define VELMOR_ARCHIVE_MEMBER(member, function) decltype(&::function) member = nullptr;
  VELMOR_ARCHIVE_FUNCTIONS(VELMOR_ARCHIVE_MEMBER)
#undef VELMOR_ARCHIVE_MEMBER
};

// The table, loaded on the first call from any thread and kept for the life of the process; null
// when the library cannot be opened or lacks one of the functions (archiveApiError tells why).
const ArchiveApi* archiveApi();
// The loader's message once archiveApi() has answered null; empty while the table is usable.
const std::string& archiveApiError();
// Once archiveApi() has answered null: true when the library file was opened but lacks a function.
bool archiveLibraryBroken();

// The library's file name as the loader is asked for it ("libarchive.so.13").
const char* archiveLibraryName();

}  // namespace velmor
