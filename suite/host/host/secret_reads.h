#pragma once
// What a script may not read, so that no command prints any part of a secret, however a
// statement cuts it: masking a printed value cannot see a password sliced into short
// pieces, so the places a secret lives are kept from the script's statements instead.
//
// - The session hand-over rows (KORVA.KORVA_SESSION) carry the password from `session-login`
//   or `session PASSWORD=...` until the library's DBSync reads and deletes them. While a
//   secret is among them, a statement that names the table is refused.
// - A statement that would make a stored object over the table (CREATE/ALTER/RENAME naming
//   it: a view, a trigger, a copy) is refused at any time: the object could read the rows
//   later without naming them.
// - The files a secret is in (the database and its companions, the settings file, the
//   process's own /proc entries such as its environment) are not read into a statement.
#include <string>
#include <vector>

#include "platform/sql/session.h"

namespace host {

// The text that refuses the statement, or "" when it may run. `own` is the host's session
// (it sees what the host wrote and what others committed); `secrets` the secrets the host
// knows (a row holding one of them counts as a secret row too).
std::string SecretReadRefusal(sql::Session& own, const std::string& statement,
                              const std::vector<std::string>& secrets);

// Whether the file is one a secret lives in: the database file (or its -wal, -shm,
// -journal), the settings file, anything under /proc or /sys.
bool IsSecretFile(const std::string& path, const std::string& dbFile);

}  // namespace host
