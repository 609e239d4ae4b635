#pragma once
// The persistent key-value store: 32-bit integers and floats under
// case-sensitive string keys, kept in a SQLite file.
//
// Reads come from memory. Writes are kept in memory until Flush(), which makes
// every write so far durable in one transaction; closing the store (its
// destructor) flushes too. Killing the process never corrupts the file and
// never loses a flushed value.
//
// Opening never fails. A file that SQLite finds damaged (or that holds no
// store) is moved aside and a fresh one started. A file that cannot be
// written for a reason outside it (full disk, I/O error, read-only file or
// folder, another program's lock) is never moved: its values are read when
// they can be, and changes are kept in memory for this run. When nothing can
// be read, the store starts empty in memory. Each case is logged once.
//
//   bloom::Store::SetCurrent(bloom::Store::OpenInDataFolder(bloom::ResolveDataFolder(dataDirOption)));
//   bloom::Store::Current().SetInt("curLocalLevel", 3);
//   bloom::Store::Current().Flush();

#include <filesystem>
#include <memory>
#include <string_view>

namespace bloom {

class Store {
 public:
  // The database file name inside the data folder.
  static constexpr std::string_view kFileName = "progress.db";

  // Opens the database file, creating it if missing.
  static std::unique_ptr<Store> OpenFile(const std::filesystem::path& file);
  // Opens kFileName inside folder (see ResolveDataFolder in data_folder.h).
  static std::unique_ptr<Store> OpenInDataFolder(const std::filesystem::path& folder);
  // A store whose values live in memory only (tests, tools).
  static std::unique_ptr<Store> OpenInMemory();

  // The process-wide store the game's saved settings use. Until one is set, a
  // memory-only store is made on first use (with a warning).
  static Store& Current();
  // Replaces the current store; the previous one is closed (and so flushed).
  // Passing nullptr closes the current store, as the application does at quit.
  static void SetCurrent(std::unique_ptr<Store> store);
  // Takes the current store out, open (nullptr when there is none), to be
  // set current again later, e.g. across a Services::Reset.
  static std::unique_ptr<Store> ReleaseCurrent();

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The stored value, or defaultValue when the key is absent or holds the
  // other kind of number.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  bool HasKey(std::string_view key) const;

  // A key holds one value: writing replaces its value and its kind. A NaN
  // float is refused with a warning (nothing stores it faithfully).
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);

  // Makes every write so far durable in one transaction. On failure the
  // writes stay pending for the next flush and false returns; the first of a
  // run of failures is logged. Inside a WriteGroup it only asks for the
  // group's flush and returns true.
  bool Flush();

  // Holds back flushes while alive, so that the writes of one change (a won
  // level: its access, its stars, the next level's access) become durable
  // together in one transaction when the outermost group ends, which
  // flushes if anything inside asked for it.
  //
  //   { bloom::Store::WriteGroup win(bloom::Store::Current()); ...record the win... }
  class WriteGroup {
   public:
    explicit WriteGroup(Store& store);
    ~WriteGroup();
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;

   private:
    Store& store_;
  };
  // Deletes every key, pending writes included, and makes that durable at once.
  void DeleteAll();

  // The folder the store was opened in: kept even when the file could not be
  // used, so that other saved data (the event outbox) goes beside it. Empty
  // for OpenInMemory.
  const std::filesystem::path& folder() const;
  // False when changes live in memory only and are lost at exit.
  bool persistent() const;

 private:
  struct State;
  explicit Store(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace bloom
