#pragma once
// Private to engine/store: the SQLite file behind a Store. One table of keys
// and numbers; every statement is prepared once and takes its key and value
// as bound parameters.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace bloom::store_internal {

using StoredValue = std::variant<std::int32_t, float>;
using StoredValues = std::map<std::string, StoredValue, std::less<>>;

enum class OpenStatus {
  ok,
  // Another program holds the file locked; it is not ours to move aside.
  busy,
  // SQLite finds the file damaged or not a database, or it holds no store of
  // ours. Only such a file may be moved aside.
  corrupt,
  // The file cannot be opened, read or written for a reason outside it (an
  // I/O error, a full disk, no permission, not a regular file). The file may
  // well be sound, so it is left where it is.
  unavailable,
};

class StoreDatabase {
 public:
  struct Opened {
    OpenStatus status = OpenStatus::unavailable;
    std::unique_ptr<StoreDatabase> database;
    StoredValues values;
    std::string error;
  };

  // Opens file (or ":memory:") for writing, sets the journal, checks the
  // file's integrity and shape, and reads every stored value. A file that
  // can only be read counts as unavailable.
  static Opened Open(const std::string& file);
  // Reads every stored value of file without writing anything beside it, as
  // in a read-only folder. When even a read-only connection cannot be made
  // (no room for the write-ahead log's index, a lock held elsewhere), the
  // main file is read on its own as it stands. No database is kept open.
  static Opened ReadOnly(const std::string& file);

  ~StoreDatabase();
  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  // One transaction: deletes every key first when deleteAllFirst, then stores
  // changes. On failure nothing of it is kept, and error says why.
  bool Commit(bool deleteAllFirst, const StoredValues& changes, std::string& error);

 private:
  struct Statements;
  explicit StoreDatabase(sqlite3* db);

  static Opened OpenReadOnlyAs(const std::string& uri, const std::string& file);
  bool Prepare(std::string& error);
  // Checks the file and reads it; on failure sets status and error.
  bool CheckAndRead(const std::string& file, Opened& out);
  bool ReadAll(const std::string& file, StoredValues& values, int& rc, std::string& error);

  sqlite3* db_;
  std::unique_ptr<Statements> statements_;
};

}  // namespace bloom::store_internal
