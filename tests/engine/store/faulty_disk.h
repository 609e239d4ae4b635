#pragma once
// A disk that fails as real ones do, for SQLite only: while a FaultyDisk is
// alive, every database opened goes through a wrapper around SQLite's own
// file layer that injects one kind of fault. Files and their contents stay
// real; only the operations the fault forbids fail, with the codes the
// operating-system layer would give.

namespace bloom::testing {

enum class DiskFault {
  // Writes fail with SQLITE_FULL and the log index cannot grow.
  full,
  // Every read of the database file fails with SQLITE_IOERR_READ.
  readError,
  // No file can be made or removed beside the database (read-only folder).
  readOnlyFolder,
  // The database file itself can only be opened for reading.
  readOnlyFile,
};

class FaultyDisk {
 public:
  explicit FaultyDisk(DiskFault fault);
  ~FaultyDisk();
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;
};

}  // namespace bloom::testing
