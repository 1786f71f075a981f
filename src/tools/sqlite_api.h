// The SQLite functions the SQLite export calls, as a table of addresses resolved on the first such
// export. Nothing links libsqlite3: every other command starts without loading it. sqlite3.h still
// gives the types and constants.
#pragma once

#include <sqlite3.h>

#include <string>

namespace velmor {

#define VELMOR_SQLITE_FUNCTIONS(X)  \
  X(libversion, sqlite3_libversion) \
  X(open_v2, sqlite3_open_v2)       \
  X(close_v2, sqlite3_close_v2)     \
  X(exec, sqlite3_exec)             \
  X(errmsg, sqlite3_errmsg)         \
  X(prepare_v2, sqlite3_prepare_v2) \
  X(bind_int64, sqlite3_bind_int64) \
  X(bind_text, sqlite3_bind_text)   \
  X(bind_null, sqlite3_bind_null)   \
  X(step, sqlite3_step)             \
  X(reset, sqlite3_reset)           \
  X(finalize, sqlite3_finalize)

struct SqliteApi {
#define VELMOR_SQLITE_MEMBER(member, function) decltype(&::function) member = nullptr;
  VELMOR_SQLITE_FUNCTIONS(VELMOR_SQLITE_MEMBER)
#undef VELMOR_SQLITE_MEMBER
};

// The table, loaded on the first call and kept for the life of the process; null when the library
// cannot be opened or lacks a function (sqliteApiError tells why).
const SqliteApi* sqliteApi();
const std::string& sqliteApiError();
// The library's file name as the loader is asked for it ("libsqlite3.so.0").
const char* sqliteLibraryName();

}  // namespace velmor
