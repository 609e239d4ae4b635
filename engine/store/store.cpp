#include "engine/store/store.h"

#include <cmath>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/store/internal/move_aside.h"
#include "engine/store/internal/store_database.h"

namespace bloom {

using store_internal::OpenStatus;
using store_internal::StoreDatabase;
using store_internal::StoredValue;
using store_internal::StoredValues;

namespace fs = std::filesystem;

struct Store::State {
  std::unique_ptr<StoreDatabase> database;  // null: plain values in memory
  bool persistent = false;                  // database is a file
  fs::path folder;
  std::string description;  // the file name in messages
  StoredValues values;      // every value, flushed or not
  StoredValues pending;     // writes since the last successful flush
  bool deleteAllPending = false;
  int openGroups = 0;         // WriteGroups alive on this store
  bool groupFlushed = false;  // a flush was asked for inside a group
  bool flushFailing = false;  // the last flush failed and was reported
};

namespace {

struct CurrentStore {
  std::unique_ptr<Store> store;
};

std::unique_ptr<Store>& CurrentSlot() { return Services::Current().Get<CurrentStore>().store; }

template <class T>
T Lookup(const StoredValues& values, std::string_view key, T defaultValue) {
  const auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : defaultValue;
}

void Assign(StoredValues& values, std::string_view key, StoredValue value) {
  const auto it = values.find(key);
  if (it != values.end())
    it->second = value;
  else
    values.emplace(std::string(key), value);
}

bool FileExists(const fs::path& file) {
  std::error_code ec;
  return fs::exists(file, ec);
}

// Why the store file or one of its logs cannot be a database: something other
// than a regular file (a pipe, a folder, a device) stands in its place.
std::optional<std::string> OddFileInTheWay(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-journal", "-shm"}) {
    const fs::path path = file.string() + suffix;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) return path.string() + " is not a regular file";
  }
  return std::nullopt;
}

}  // namespace

Store::Store(std::unique_ptr<State> state) : state_(std::move(state)) {}

Store::~Store() {
  if (state_->database && (!state_->pending.empty() || state_->deleteAllPending)) Flush();
}

std::unique_ptr<Store> Store::OpenInMemory() {
  auto state = std::make_unique<State>();
  state->description = "memory";
  auto opened = StoreDatabase::Open(":memory:");
  // A database in memory only fails when memory is short; plain values in
  // the map serve equally then.
  state->database = std::move(opened.database);
  return std::unique_ptr<Store>(new Store(std::move(state)));
}

std::unique_ptr<Store> Store::OpenInDataFolder(const fs::path& folder) {
  return OpenFile(folder / kFileName);
}

std::unique_ptr<Store> Store::OpenFile(const fs::path& file) {
  auto state = std::make_unique<State>();
  std::error_code ec;
  state->folder = fs::absolute(file, ec).parent_path();
  state->description = file.string();
  auto memoryOnly = [&](std::string why) {
    log::Error("store: " + file.string() + ": " + why +
               "; saved data is kept in memory only and lost at exit");
    return std::unique_ptr<Store>(new Store(std::move(state)));
  };
  // A sound file that cannot be written now (full disk, read-only folder,
  // another program's lock) keeps the player's progress: it is read, left
  // untouched, and changes live in memory for this run.
  auto readOnly = [&](const std::string& why) {
    auto read = StoreDatabase::ReadOnly(file.string());
    if (read.status != OpenStatus::ok) return memoryOnly(why + "; reading it failed too: " + read.error);
    log::Warning("store: " + file.string() + ": " + why +
                 "; saved data is read from it, but changes are kept in memory only and lost at exit");
    state->values = std::move(read.values);
    return std::unique_ptr<Store>(new Store(std::move(state)));
  };

  // SQLite would wait forever on a pipe; a folder or device is no store.
  if (auto odd = OddFileInTheWay(file)) return memoryOnly(*odd);
  const bool existed = FileExists(file);
  auto opened = StoreDatabase::Open(file.string());
  switch (opened.status) {
    case OpenStatus::ok:
      break;
    case OpenStatus::busy:
      return readOnly(opened.error + " (is the game running twice?)");
    case OpenStatus::unavailable:
      if (!existed) return memoryOnly(opened.error);
      return readOnly(opened.error);
    case OpenStatus::corrupt: {
      if (!FileExists(file)) return memoryOnly(opened.error);
      const std::string why = opened.error;
      opened = {};
      const auto aside = store_internal::MoveAside(file);
      if (!aside) return memoryOnly(why + "; it cannot be moved aside");
      log::Warning("store: " + file.string() + " was unusable (" + why + "); kept it as " + aside->string() +
                   " and started a fresh store");
      opened = StoreDatabase::Open(file.string());
      if (opened.status != OpenStatus::ok) return memoryOnly(opened.error);
      break;
    }
  }
  state->database = std::move(opened.database);
  state->values = std::move(opened.values);
  state->persistent = true;
  return std::unique_ptr<Store>(new Store(std::move(state)));
}

Store& Store::Current() {
  auto& current = CurrentSlot();
  if (!current) {
    log::Warning("store: no store was opened; saved data is kept in memory only");
    current = OpenInMemory();
  }
  return *current;
}

std::unique_ptr<Store> Store::ReleaseCurrent() { return std::move(CurrentSlot()); }

void Store::SetCurrent(std::unique_ptr<Store> store) {
  auto previous = std::move(CurrentSlot());
  previous.reset();
  CurrentSlot() = std::move(store);
}

int Store::GetInt(std::string_view key, int defaultValue) const {
  return Lookup<std::int32_t>(state_->values, key, defaultValue);
}

float Store::GetFloat(std::string_view key, float defaultValue) const {
  return Lookup<float>(state_->values, key, defaultValue);
}

bool Store::HasKey(std::string_view key) const { return state_->values.find(key) != state_->values.end(); }

void Store::SetInt(std::string_view key, int value) {
  Assign(state_->values, key, value);
  Assign(state_->pending, key, value);
}

void Store::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    log::Warning("store: refused to store NaN under \"" + std::string(key) + "\"");
    return;
  }
  Assign(state_->values, key, value);
  Assign(state_->pending, key, value);
}

bool Store::Flush() {
  State& s = *state_;
  if (s.openGroups > 0) {
    s.groupFlushed = true;
    return true;
  }
  if (!s.database) {
    s.pending.clear();
    s.deleteAllPending = false;
    return true;
  }
  if (s.pending.empty() && !s.deleteAllPending) return true;
  std::string error;
  if (!s.database->Commit(s.deleteAllPending, s.pending, error)) {
    // Said once per run of failures: a locked or full disk fails every save.
    if (!s.flushFailing)
      log::Warning("store: " + s.description + ": cannot save now (" + error +
                   "); the values are kept and saved with the next flush");
    s.flushFailing = true;
    return false;
  }
  if (s.flushFailing) log::Info("store: " + s.description + ": saving works again");
  s.flushFailing = false;
  s.pending.clear();
  s.deleteAllPending = false;
  return true;
}

Store::WriteGroup::WriteGroup(Store& store) : store_(store) { ++store_.state_->openGroups; }

Store::WriteGroup::~WriteGroup() {
  State& s = *store_.state_;
  if (--s.openGroups > 0 || !s.groupFlushed) return;
  s.groupFlushed = false;
  store_.Flush();
}

void Store::DeleteAll() {
  state_->values.clear();
  state_->pending.clear();
  state_->deleteAllPending = true;
  Flush();
}

const fs::path& Store::folder() const { return state_->folder; }

bool Store::persistent() const { return state_->persistent; }

}  // namespace bloom
