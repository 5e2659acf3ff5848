#include "platform/core/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? std::string() : std::string(v);
}

std::string TrimBlanks(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The file's text, "" when it is missing or no regular file (a FIFO would never end); the
// mode of the file read.
std::string ReadSettingsFile(const std::string& path, mode_t& mode) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    mode = st.st_mode;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      text.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return text;
}

// Said once per file and process: the secrets of a file others can read are not used.
void WarnOpenFile(const std::string& path, mode_t mode) {
  static std::mutex m;
  static std::set<std::string> warned;
  std::lock_guard<std::mutex> lock(m);
  if (!warned.insert(path).second) return;
  std::fprintf(stderr,
               "korva: warning: the settings file %s can be read by other users (mode %04o); its secrets "
               "are not used until only its owner can read it (chmod 600 %s)\n",
               path.c_str(), static_cast<unsigned>(mode & 07777), path.c_str());
}

}  // namespace

bool IsSecretSetting(const std::string& name) {
  return EndsWith(name, "_PASSWORD") || EndsWith(name, "_KEY");
}

std::string SettingsFilePath() {
  std::string p = Env("KORVA_SETTINGS");
  if (!p.empty()) return p;
  std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty()) return xdg + "/korva/settings.conf";
  std::string home = Env("HOME");
  if (!home.empty()) return home + "/.config/korva/settings.conf";
  return "";
}

std::string KorvaSetting(const std::string& name) {
  if (const char* v = std::getenv(name.c_str())) return v;
  std::string path = SettingsFilePath();
  if (path.empty()) return "";
  mode_t mode = 0;
  const std::string text = ReadSettingsFile(path, mode);
  // a file saved "as UTF-8" by some editors starts with the byte-order mark: not a name
  size_t from = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string t = TrimBlanks(text.substr(from, end - from));
    from = end + 1;
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    if (TrimBlanks(t.substr(0, eq)) != name) continue;
    // as ssh does with keys and the database client with its password file
    if (IsSecretSetting(name) && (mode & (S_IRWXG | S_IRWXO)) != 0) {
      WarnOpenFile(path, mode);
      return "";
    }
    return TrimBlanks(t.substr(eq + 1));
  }
  return "";
}
