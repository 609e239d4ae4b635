/*
 * Puts a layer between SQLite and the disk that forwards file calls to the default VFS and makes
 * some of them fail according to one chosen DiskFault. Constructing a FaultyDisk registers the
 * layer as the default, so databases opened afterwards pass through Open, which hands SQLite the
 * wrapping methods, and these reach the wrapped file through Real. The fault and the VFS pointers
 * are globals, so only one FaultyDisk may live at a time: a second would find the first as its
 * real VFS and call itself without end.
 */
#include "tests/engine/store/faulty_disk.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace bloom::testing {
namespace {

// SQLite allocates this as raw bytes and knows it only as a sqlite3_file, so base must stay the
// first member for the casts to hold.
struct FaultyFile {
  sqlite3_file base;
  sqlite3_file* real;  // the wrapped file, stored right after this struct
  const char* name;    // valid until the file is closed
  bool mainDatabase;
};

sqlite3_vfs* realVfs = nullptr;
DiskFault fault = DiskFault::full;
sqlite3_vfs faultyVfs;

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FaultyFile*>(file)->real; }

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

long long SizeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }

int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  // Only the main database fails to read; a journal or write-ahead log stays readable.
  if (fault == DiskFault::readError && reinterpret_cast<FaultyFile*>(f)->mainDatabase)
    return SQLITE_IOERR_READ;
  return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}

int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  if (fault == DiskFault::full) return SQLITE_FULL;
  return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

// The operating-system layer makes and grows the "-shm" index itself, so
// its faults are given here.
int ShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
  const std::string shm = std::string(reinterpret_cast<FaultyFile*>(f)->name) + "-shm";
  if (fault == DiskFault::readOnlyFolder && !Exists(shm)) return SQLITE_CANTOPEN;
  // Page 1 of 32768 bytes needs an index of 65536. A shorter or missing one (size -1) would have
  // to grow, which a full disk refuses; one already that long is still mapped.
  if (fault == DiskFault::full && extend && SizeOf(shm) < static_cast<long long>(page + 1) * pageSize)
    return SQLITE_IOERR_SHMSIZE;
  return Real(f)->pMethods->xShmMap(Real(f), page, pageSize, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
// No memory-mapped reads: they would bypass the injected read faults.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  // Null with SQLITE_OK is no error: SQLite falls back to Read for the page.
  return SQLITE_OK;
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return Real(f)->pMethods->xUnfetch(Real(f), offset, p);
}

// The order is that of SQLite's struct; version 3 is what makes it use the shared-memory and Fetch
// entries.
const sqlite3_io_methods faultyMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* faulty = reinterpret_cast<FaultyFile*>(file);
  faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
  faulty->name = name;
  faulty->mainDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  // SQLite calls Close after a failed open only if pMethods is set, so it stays null until the
  // real file has its methods.
  file->pMethods = nullptr;
  // Temporary files come without a name and so skip this check.
  if (fault == DiskFault::readOnlyFolder && name && !Exists(name)) return SQLITE_CANTOPEN;
  if (fault == DiskFault::readOnlyFile && faulty->mainDatabase)
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  const int rc = realVfs->xOpen(realVfs, name, faulty->real, flags, outFlags);
  if (faulty->real->pMethods) file->pMethods = &faultyMethods;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (fault == DiskFault::readOnlyFolder) return SQLITE_IOERR_DELETE;
  return realVfs->xDelete(realVfs, name, syncDir);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return realVfs->xAccess(realVfs, name, flags, out);
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return realVfs->xFullPathname(realVfs, name, size, out);
}

// realVfs is passed on instead of the wrapper, since its methods may read their own record's
// fields, such as pAppData.
int Randomness(sqlite3_vfs*, int size, char* out) { return realVfs->xRandomness(realVfs, size, out); }
int Sleep(sqlite3_vfs*, int micros) { return realVfs->xSleep(realVfs, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return realVfs->xCurrentTime(realVfs, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return realVfs->xGetLastError(realVfs, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return realVfs->xCurrentTimeInt64(realVfs, out); }

}  // namespace

FaultyDisk::FaultyDisk(DiskFault diskFault) {
  // The default VFS is registered during initialization, so this comes before the lookup.
  sqlite3_initialize();
  realVfs = sqlite3_vfs_find(nullptr);
  fault = diskFault;
  faultyVfs = sqlite3_vfs{};
  faultyVfs.iVersion = 2;
  // SQLite allocates this many bytes per file: the wrapper and, right behind it, the real file
  // that Open points to.
  faultyVfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + realVfs->szOsFile;
  faultyVfs.mxPathname = realVfs->mxPathname;
  faultyVfs.zName = "bloom-faulty-disk";
  faultyVfs.xOpen = Open;
  faultyVfs.xDelete = Delete;
  faultyVfs.xAccess = Access;
  faultyVfs.xFullPathname = FullPathname;
  faultyVfs.xRandomness = Randomness;
  faultyVfs.xSleep = Sleep;
  faultyVfs.xCurrentTime = CurrentTime;
  faultyVfs.xGetLastError = GetLastError;
  faultyVfs.xCurrentTimeInt64 = CurrentTimeInt64;
  sqlite3_vfs_register(&faultyVfs, /*makeDflt=*/1);
}

FaultyDisk::~FaultyDisk() {
  sqlite3_vfs_unregister(&faultyVfs);
  // The real VFS was never unregistered; registering it again only makes it the default once more.
  sqlite3_vfs_register(realVfs, /*makeDflt=*/1);
}

}  // namespace bloom::testing
