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
  // The file is missing and cannot be made, or is not a sound store.
  unusable,
};

class StoreDatabase {
 public:
  struct Opened {
    OpenStatus status = OpenStatus::unusable;
    std::unique_ptr<StoreDatabase> database;
    StoredValues values;
    std::string error;
  };

  // Opens file (or ":memory:"), sets the journal, checks the file's integrity
  // and shape, and reads every stored value.
  static Opened Open(const std::string& file);

  ~StoreDatabase();
  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  // One transaction: deletes every key first when deleteAllFirst, then stores
  // changes. On failure nothing of it is kept, and error says why.
  bool Commit(bool deleteAllFirst, const StoredValues& changes, std::string& error);

 private:
  struct Statements;
  explicit StoreDatabase(sqlite3* db);

  bool Prepare(std::string& error);
  bool ReadAll(const std::string& file, StoredValues& values, std::string& error);

  sqlite3* db_;
  std::unique_ptr<Statements> statements_;
};

}  // namespace bloom::store_internal
