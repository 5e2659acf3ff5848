#include "suite/host/host/db_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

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

std::string BuildingFile(const std::string& file) {
  return file + ".building-" + std::to_string(::getpid());
}

void RemoveAbandonedBuilds(const std::string& file) {
  namespace fs = std::filesystem;
  const fs::path p(file);
  const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  const std::string prefix = p.filename().string() + ".building-";
  std::error_code ec;
  std::vector<fs::path> gone;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // PID, then nothing or one of the engine's companions
    size_t i = prefix.size(), e = i;
    while (e < name.size() && name[e] >= '0' && name[e] <= '9') ++e;
    const std::string rest = name.substr(e);
    if (e == i || e - i > 9 || (!rest.empty() && rest != "-wal" && rest != "-shm" && rest != "-journal")) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name.substr(i, e - i)));
    if (pid == ::getpid() || pid <= 0) continue;
    // ESRCH: no such process; EPERM means one runs under another user, so it is kept
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    gone.push_back(it->path());
  }
  for (const fs::path& g : gone) fs::remove(g, ec);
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
