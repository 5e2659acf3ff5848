/*
 * Looks up a named setting, first among the environment variables and then in a text file of
 * name=value lines. The file's path comes from the environment too. A setting found nowhere yields
 * an empty string.
 */
#include "framework/U_Settings.h"

#include <cstdlib>
#include <fstream>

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

}  // namespace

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
  // A variable that exists but is empty still wins, and the file is not read.
  if (const char* v = std::getenv(name.c_str())) return v;
  std::string path = SettingsFilePath();
  if (path.empty()) return "";
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::string t = TrimBlanks(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    // The first matching line wins. The cut is at the first '=', so "A = b=c" gives "b=c".
    if (TrimBlanks(t.substr(0, eq)) == name) return TrimBlanks(t.substr(eq + 1));
  }
  return "";
}
