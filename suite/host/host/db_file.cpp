#include "suite/host/host/db_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "suite/database/suite_db.h"

namespace host {

namespace {
// The write-ahead-log index's lock bytes: 8 slots after 120 bytes of header, then the
// dead-man switch every open connection holds shared.
constexpr off_t kDeadManByte = 120 + 8;
}  // namespace

bool DatabaseInUse(const std::string& file) {
  int fd = ::open((file + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // no log index: nobody has it open in log mode
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kDeadManByte;
  lock.l_len = 1;
  bool used = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return used;
}

void ReplaceDatabaseFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  // the old file's log belongs to the old file; the rename replaces the file itself
  for (const char* suffix : {"-wal", "-shm", "-journal"}) std::filesystem::remove(to + suffix, ec);
  std::filesystem::rename(from, to, ec);
  if (ec) {
    suite::db::RemoveDatabaseFiles(from);
    throw std::runtime_error("cannot put the new database in place at " + to + ": " + ec.message());
  }
  // the new file's own companions, when its last session left any
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(from + suffix, ec);
}

}  // namespace host
