#include "engine/store/internal/store_database.h"

#include <sqlite3.h>

#include <limits>
#include <vector>

#include "engine/core/log.h"

namespace bloom::store_internal {
namespace {

// How long a statement waits for another connection's lock before giving up.
// Saves run on the main thread: a lock held elsewhere must cost a frame or
// two, not seconds; the store keeps what it could not save for the next try.
constexpr int kBusyTimeoutMs = 20;
// Opening happens once, at start-up, and a lock met then leaves the whole run
// without saving: it may wait for a passing lock a little longer.
constexpr int kOpenBusyTimeoutMs = 500;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

OpenStatus StatusOf(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return OpenStatus::busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return OpenStatus::corrupt;
    default:
      return OpenStatus::unavailable;
  }
}

// A URI that opens file read-only without locks or its write-ahead log,
// every byte outside the unreserved set percent-encoded.
std::string ImmutableUri(const std::string& file) {
  std::string uri = file.starts_with('/') ? "file://" : "file:";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const unsigned char c : file) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

// Runs sql (no parameters) to its end; collects the first column of each row
// as text. Returns SQLite's result code.
int Run(sqlite3* db, const char* sql, std::vector<std::string>* firstColumn = nullptr) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    if (!firstColumn) continue;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    firstColumn->emplace_back(text ? text : "");
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs a statement prepared once, to its end, and readies it for the next use.
int RunPrepared(sqlite3_stmt* statement) {
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

struct StoreDatabase::Statements {
  Statement begin;
  Statement commit;
  Statement rollback;
  Statement deleteAll;
  Statement upsert;
};

StoreDatabase::StoreDatabase(sqlite3* db) : db_(db) {}

StoreDatabase::~StoreDatabase() {
  statements_.reset();
  sqlite3_close(db_);
}

StoreDatabase::Opened StoreDatabase::Open(const std::string& file) {
  Opened out;
  sqlite3* raw = nullptr;
  const int openRc = sqlite3_open_v2(
      file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<StoreDatabase> db(new StoreDatabase(raw));
  auto fail = [&](int rc, std::string what) {
    out.status = StatusOf(rc);
    out.error = std::move(what) + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    return std::move(out);
  };
  if (openRc != SQLITE_OK) return fail(openRc, "cannot open");
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
  // SQLite quietly falls back to reading when the file denies writing.
  if (sqlite3_db_readonly(raw, "main") == 1) {
    out.status = OpenStatus::unavailable;
    out.error = "the file cannot be written";
    return out;
  }

  // WAL keeps the file whole when the process dies mid-write, and a commit
  // is one append to the log. synchronous=NORMAL in WAL mode syncs at
  // checkpoints rather than at every commit: a killed process still loses no
  // committed transaction (the log is in the kernel's hands once written),
  // and the file is never corrupted; only a power cut or kernel crash may
  // roll back the last commits. That trade makes a flush cost no disk sync,
  // which the first start (four flushes) and every level win rely on. Where
  // WAL is not available the rollback journal is used with full syncs.
  //
  // A new file is switched to WAL once, by a rollback-journal transaction.
  // An empty file has nothing to lose, so that one switch skips the disk
  // syncs (a killed process still leaves its writes to the kernel).
  std::vector<std::string> pages;
  if (int rc = Run(raw, "PRAGMA page_count", &pages); rc != SQLITE_OK)
    return fail(rc, "cannot read the file");
  if (pages.size() == 1 && pages.front() == "0") Run(raw, "PRAGMA synchronous=OFF");
  std::vector<std::string> mode;
  if (int rc = Run(raw, "PRAGMA journal_mode=WAL", &mode); rc != SQLITE_OK)
    return fail(rc, "cannot set the journal");
  const bool wal = !mode.empty() && mode.front() == "wal";
  if (int rc = Run(raw, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL"); rc != SQLITE_OK)
    return fail(rc, "cannot set synchronous writes");
  if (!db->CheckAndRead(file, out)) return out;
  if (!db->Prepare(out.error)) {
    out.status = StatusOf(sqlite3_errcode(raw));
    out.values.clear();
    return out;
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  out.status = OpenStatus::ok;
  out.database = std::move(db);
  return out;
}

StoreDatabase::Opened StoreDatabase::ReadOnly(const std::string& file) {
  Opened out = OpenReadOnlyAs(file, file);
  if (out.status == OpenStatus::ok) return out;
  // Without the log's shared index (a read-only folder, a full disk) or
  // behind another program's lock, the main file alone still holds every
  // value checkpointed into it. Read so, a file may look damaged while a
  // checkpoint is under way: the caller never moves it aside on that word.
  Opened immutable = OpenReadOnlyAs(ImmutableUri(file), file);
  if (immutable.status == OpenStatus::ok) return immutable;
  return out;
}

StoreDatabase::Opened StoreDatabase::OpenReadOnlyAs(const std::string& uri, const std::string& file) {
  Opened out;
  sqlite3* raw = nullptr;
  const int openRc = sqlite3_open_v2(uri.c_str(), &raw,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  StoreDatabase db(raw);
  if (openRc != SQLITE_OK) {
    out.status = StatusOf(openRc);
    out.error = std::string("cannot open to read: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(openRc));
    return out;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  if (db.CheckAndRead(file, out)) out.status = OpenStatus::ok;
  return out;
}

bool StoreDatabase::CheckAndRead(const std::string& file, Opened& out) {
  std::vector<std::string> check;
  if (int rc = Run(db_, "PRAGMA quick_check", &check); rc != SQLITE_OK) {
    out.status = StatusOf(rc);
    out.error = std::string("integrity check failed: ") + sqlite3_errmsg(db_);
    return false;
  }
  if (check.size() != 1 || check.front() != "ok") {
    out.status = OpenStatus::corrupt;
    out.error = "integrity check failed: " + (check.empty() ? std::string("no answer") : check.front());
    return false;
  }
  if (!sqlite3_db_readonly(db_, "main")) {
    if (int rc = Run(db_, kCreateTable); rc != SQLITE_OK) {
      out.status = StatusOf(rc);
      out.error = std::string("cannot create the table: ") + sqlite3_errmsg(db_);
      return false;
    }
  }
  int rc = SQLITE_OK;
  if (!ReadAll(file, out.values, rc, out.error)) {
    // A statement that does not fit the table means a database that is not
    // a store of ours; anything else is SQLite's own verdict.
    out.status = (rc & 0xff) == SQLITE_ERROR ? OpenStatus::corrupt : StatusOf(rc);
    out.values.clear();
    return false;
  }
  return true;
}

bool StoreDatabase::ReadAll(const std::string& file, StoredValues& values, int& rc, std::string& error) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &raw, nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) {
    error = std::string("the table has the wrong shape: ") + sqlite3_errmsg(db_);
    return false;
  }
  int ignored = 0;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
    switch (sqlite3_column_type(raw, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(raw, 1);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
          ++ignored;
          break;
        }
        values.insert_or_assign(std::move(key), static_cast<std::int32_t>(v));
        break;
      }
      case SQLITE_FLOAT:
        values.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(raw, 1)));
        break;
      default:
        ++ignored;
    }
  }
  if (rc != SQLITE_DONE) {
    error = std::string("cannot read the values: ") + sqlite3_errmsg(db_);
    return false;
  }
  rc = SQLITE_OK;
  if (ignored > 0)
    log::Warning("store: " + file + ": ignored " + std::to_string(ignored) +
                 " stored values that are not 32-bit numbers");
  return true;
}

bool StoreDatabase::Prepare(std::string& error) {
  auto statements = std::make_unique<Statements>();
  auto prepare = [&](const char* sql, Statement& into) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    into.reset(raw);
    return rc == SQLITE_OK;
  };
  if (!prepare("BEGIN IMMEDIATE", statements->begin) || !prepare("COMMIT", statements->commit) ||
      !prepare("ROLLBACK", statements->rollback) || !prepare("DELETE FROM prefs", statements->deleteAll) ||
      !prepare("INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", statements->upsert)) {
    error = std::string("cannot prepare statements: ") + sqlite3_errmsg(db_);
    return false;
  }
  statements_ = std::move(statements);
  return true;
}

bool StoreDatabase::Commit(bool deleteAllFirst, const StoredValues& changes, std::string& error) {
  Statements& s = *statements_;
  auto failed = [&](const char* what) {
    error = std::string(what) + ": " + sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) RunPrepared(s.rollback.get());
    return false;
  };
  if (RunPrepared(s.begin.get()) != SQLITE_OK) return failed("cannot begin a transaction");
  if (deleteAllFirst && RunPrepared(s.deleteAll.get()) != SQLITE_OK) return failed("cannot delete the keys");
  sqlite3_stmt* upsert = s.upsert.get();
  for (const auto& [key, value] : changes) {
    sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const auto* i = std::get_if<std::int32_t>(&value))
      sqlite3_bind_int(upsert, 2, *i);
    else
      sqlite3_bind_double(upsert, 2, std::get<float>(value));
    if (RunPrepared(upsert) != SQLITE_OK) return failed("cannot write a value");
  }
  if (RunPrepared(s.commit.get()) != SQLITE_OK) return failed("cannot commit");
  return true;
}

}  // namespace bloom::store_internal
