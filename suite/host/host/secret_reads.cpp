/*
 * Decides whether a script's statement may run and whether a path may be read. SecretReadRefusal
 * upper-cases the statement once; the table search and FirstWord both work on that copy. The rows
 * are queried only when the text names the table. Nothing is kept between calls, so an answer
 * holds just for the rows present then.
 */
#include "suite/host/host/secret_reads.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/core/settings.h"
#include "suite/host/host/statement_log.h"

namespace host {

namespace {

// Must stay upper case and without a schema, since it is searched for as a substring of
// upper-cased text.
constexpr const char* kSessionTable = "KORVA_SESSION";

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The statement's first word, past blanks and comments.
std::string FirstWord(const std::string& u) {
  size_t i = 0;
  for (;;) {
    while (i < u.size() && std::isspace(static_cast<unsigned char>(u[i]))) ++i;
    // After a comment that ends the text, i equals u.size(), which compare still accepts.
    if (u.compare(i, 2, "--") == 0) {
      i = u.find('\n', i);
      if (i == std::string::npos) return "";
    } else if (u.compare(i, 2, "/*") == 0) {
      i = u.find("*/", i + 2);
      if (i == std::string::npos) return "";
      i += 2;
    } else {
      break;
    }
  }
  size_t e = i;
  while (e < u.size() && (std::isalpha(static_cast<unsigned char>(u[e])) || u[e] == '_')) ++e;
  return u.substr(i, e - i);
}

bool SecretRowsPresent(sql::Session& own, const std::vector<std::string>& secrets) {
  auto st = own.Prepare("SELECT NAME, C_VALUE FROM KORVA.KORVA_SESSION");
  st->Execute();
  std::vector<std::string> keys;
  // An empty secret is dropped because it would be found in every value.
  for (const std::string& s : secrets)
    if (!s.empty()) keys.push_back(Upper(s));
  while (st->Fetch()) {
    const Variant name = st->Value(0), value = st->Value(1);
    if (value.IsNullOrEmpty()) continue;
    if (!name.IsNullOrEmpty() && IsSecretName(name.AsString())) return true;
    const std::string v = Upper(value.AsString());
    if (std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return v.find(k) != std::string::npos; }))
      return true;
  }
  return false;
}

}  // namespace

// The object check comes before the row check because that refusal holds even when the table is
// empty. A mention inside a literal or comment counts as naming the table.
std::string SecretReadRefusal(sql::Session& own, const std::string& statement,
                              const std::vector<std::string>& secrets) {
  // by its name in any form: quoted, in any letter case, with or without its schema
  const std::string u = Upper(statement);
  if (u.find(kSessionTable) == std::string::npos) return "";
  const std::string first = FirstWord(u);
  if (first == "CREATE" || first == "ALTER" || first == "RENAME")
    return "refused: no stored object is made over the session hand-over rows (KORVA.KORVA_SESSION), "
           "which carry passwords";
  if (SecretRowsPresent(own, secrets))
    return "refused: the session hand-over rows (KORVA.KORVA_SESSION) hold a password; a script reads "
           "them only once the library has taken them (dbsync)";
  return "";
}

bool IsSecretFile(const std::string& path, const std::string& dbFile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  // Both sides are resolved, so a symlink or ".." spelling still matches, and a companion file
  // need not exist yet.
  const auto same = [&](const std::string& other) {
    if (other.empty()) return false;
    std::error_code e2;
    return fs::weakly_canonical(fs::absolute(other, e2), e2) == p;
  };
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    if (same(dbFile + suffix)) return true;
  if (same(SettingsFilePath())) return true;
  const std::string s = p.string();
  // The trailing slash keeps a sibling such as "/process" from matching "/proc".
  return s == "/proc" || s == "/sys" || s.rfind("/proc/", 0) == 0 || s.rfind("/sys/", 0) == 0;
}

}  // namespace host
