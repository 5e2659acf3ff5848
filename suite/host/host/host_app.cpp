/*
 * Drives the suite's library from scripts: HostMain reads the arguments, builds one HostApp, loads
 * the library, runs the scripts, may then serve the windows, and turns the failures into an exit
 * code. The constructor opens or builds the database first and then installs the factories through
 * which the library opens its own connections, so all of it comes before Load. Each script line
 * enters HostCommand, which passes it along a chain of command groups until one takes it. A check
 * that does not hold adds to failures_ and the script goes on; a badly written command throws
 * instead. Unloading comes before the sessions close, because the library works on a session the
 * host owns.
 */
#include "suite/host/host/host_app.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "platform/core/settings.h"
#include "platform/data/bde.h"
#include "platform/data/firedac.h"
#include "platform/i18n/silang.h"
#include "platform/os/registry.h"
#include "platform/sql/pg_session.h"
#include "suite/database/suite_db.h"
#include "suite/host/host/db_file.h"
#include "suite/host/host/print_road.h"
#include "suite/host/host/report_output.h"
#include "suite/host/host/secret_reads.h"
#include "suite/host/host/serial_lines.h"
#include "suite/host/host/web_server.h"

namespace host {

namespace {

// Why the file is no regular file ("" when it is one): a folder, a device that never ends
// (/dev/zero) or a FIFO that waits for a writer would each stall or exhaust the host.
std::string NotRegularFile(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file passes and a link to a folder is
  // refused as a folder.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "";  // reading it says what is wrong
  if (S_ISDIR(st.st_mode)) return path + " is a folder, not a file";
  if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
  return "";
}

// Returns the file's bytes unchanged, zero bytes included, so it serves SQL text and blobs alike.
// Every failure comes out as a std::runtime_error naming the path, which the blob commands turn
// into a script error.
std::string ReadFile(const std::string& path) {
  if (std::string why = NotRegularFile(path); !why.empty()) throw std::runtime_error(why);
  // Opened without waiting and checked again: what was stat-ed may have been swapped.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot read " + path);
  struct stat st {};
  std::string bytes;
  // Asks the open descriptor, not the path, so the file tested is the very one read below. When
  // this fails the loop does not start and the descriptor is still closed before the throw.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buf[65536];
  // A read of 0 bytes is the end of the file and leaves ok true. A negative result is retried when
  // a signal interrupted it (EINTR); any other error clears ok and so ends the loop.
  for (ssize_t n = 0; ok && (n = ::read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0) {
      ok = errno == EINTR;
      continue;
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) throw std::runtime_error("cannot read " + path);
  return bytes;
}

// Joins the parts from index from on, with no separator before the first: {"a", "b", "c"} from 1
// with ", " gives "b, c". A from at or past the end gives an empty string.
std::string Join(const std::vector<std::string>& parts, size_t from, const std::string& sep) {
  std::string r;
  for (size_t i = from; i < parts.size(); ++i) r += (i > from ? sep : "") + parts[i];
  return r;
}

// What counts as null or empty becomes the text "(null)", and FirstValue passes that on, so a
// sql-check for such a value has to expect "(null)".
std::string CellText(const Variant& v) {
  return v.IsNullOrEmpty() ? "(null)" : v.AsString();
}

// "dd/mm/yyyy [hh:nn[:ss]]"
bool ParseMoment(const std::string& s, TDateTime& out) {
  // The number of fields sscanf filled tells the form: 3 for a date alone, 5 with hh:nn, 6 with
  // seconds too. A lone hour (4) and anything after the seconds (7, caught by tail) are refused.
  // "31/12/2024 08:30" fills 5, and the seconds stay 0.
  int d = 0, m = 0, y = 0, h = 0, n = 0, sec = 0;
  char tail = 0;
  int got = std::sscanf(s.c_str(), "%d/%d/%d %d:%d:%d%c", &d, &m, &y, &h, &n, &sec, &tail);
  if (got != 3 && got != 5 && got != 6) return false;
  TDateTime date = 0;
  if (!TryEncodeDate(y, m, d, date) || h < 0 || h > 23 || n < 0 || n > 59 || sec < 0 || sec > 59)
    return false;
  // The time is a fraction of a day added to the date, so 12:00 adds 0.5. out is written only
  // here, so a refused text leaves the caller's value as it was.
  out = date + EncodeTime(h, n, sec, 0);
  return true;
}

}  // namespace

HostApp::HostApp(HostOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
  secrets_ = HostSecrets();
  // The user comes from the options, then from the settings, then falls back to "KORVA". It must
  // be settled before OpenDatabase, which opens the session under this name.
  if (options_.User.empty())
    options_.User = KorvaSetting(kSettingUser).empty() ? "KORVA" : KorvaSetting(kSettingUser);
  // The script and row files are checked before the database is touched, so a wrong path stops the
  // run before --fresh has replaced anything.
  for (const std::string& f : options_.Scripts)
    if (std::string why = NotRegularFile(f); !why.empty()) throw std::runtime_error("--script " + why);
  for (const std::string& f : options_.RowFiles)
    if (std::string why = NotRegularFile(f); !why.empty()) throw std::runtime_error("--rows " + why);
  OpenDatabase();
  // Nothing the library opens on the desktop starts under the host: it is printed.
  PrintDocumentOpenings([this](const std::string& l) { Print(l); });
  if (!options_.OutDir.empty()) {
    std::filesystem::create_directories(options_.OutDir);
    // Opening truncates, so a second run into the same folder replaces the transcript. Print
    // writes to it only from here on; what fails earlier is not in it.
    transcript_ = std::make_unique<std::ofstream>(options_.OutDir + "/transcript.txt");
    WriteReportsInto(options_.OutDir, [this](const std::string& l) { Print(l); });
    // The user's registry keys of the run stay with the run.
    setenv(kSettingRegistryFolder, options_.OutDir.c_str(), 1);
  }
  // The host works inside a prepared session: national-language settings and its company.
  sql::Session& own = session_->Inner();
  // The preparation runs on the session inside the tracing wrapper, so the host's own statements
  // neither show up in the statement log nor set off a waiting other-session-before.
  own.ExecuteDirect("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
  auto empresa = own.Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
  empresa->Bind("empresa", Variant(options_.Company));
  empresa->Execute();
  // A library database that connects by itself (no host handle) opens the same database.
  TDatabase::SetConnectionFactory([this](TDatabase* db) {
    // Runs each time a library database asks for a connection, not once at start, so the user is
    // read from that database's own parameters. The lambda holds this, which is why the destructor
    // has to take the factory out again.
    std::string user = db->Params()->Values("USER NAME");
    if (user.empty()) user = "KORVA";
    if (OnServer()) return OpenServer(options_.DbFile, user, KorvaSetting(kSettingPassword));
    return engine_.Open(options_.DbFile, user);
  });
  // The library's second connection opens the database its server names: a database file
  // (the host's SERVER NAME hands over the host's own) or a server's URL, with the password
  // handed over; anything else opens no connection.
  TFDConnection::SetConnectionFactory([this](TFDConnection* c) {
    const std::string server = c->Params()->Database();
    std::string user = c->Params()->UserName();
    if (user.empty()) user = "KORVA";
    std::unique_ptr<sql::Session> inner;
    if (sql::NamesPostgresServer(server)) {
      inner = OpenServer(server, user, c->Params()->Password());
    } else {
      // With an error_code the file test returns false where it would otherwise throw, so a
      // missing or unreachable path ends in the same EDatabaseError as an empty one.
      std::error_code ec;
      if (server.empty() || !std::filesystem::is_regular_file(server, ec))
        throw EDatabaseError("Cannot open the connection: its server names no database file");
      inner = engine_.Open(server, user);
    }
    // Its statements go to the host's statement log too, marked as its own.
    std::unique_ptr<sql::Session> s = std::make_unique<TracingSession>(std::move(inner), log_, "second connection");
    return s;
  });
}

bool HostApp::OnServer() const {
  return sql::NamesPostgresServer(options_.DbFile);
}

// A fixed database clock belongs to each server session, so a session opened after the clock
// command gets it here; SetServerClock reaches the ones the host already holds. While dbClock_ is
// empty the session's clock is left alone.
std::unique_ptr<sql::Session> HostApp::OpenServer(const std::string& url, const std::string& user,
                                                  const std::string& password) const {
  auto s = sql::OpenPostgres(url, user, password);
  if (dbClock_) s->SetClock(dbClock_);
  return s;
}

void HostApp::OpenServerDatabase() {
  const std::string shown = sql::WithoutPassword(options_.DbFile);
  std::unique_ptr<sql::Session> s;
  try {
    s = OpenServer(options_.DbFile, options_.User, KorvaSetting(kSettingPassword));
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot open the database at " + shown + ": " + e.what());
  }
  // A server's database is built when it has no suite yet; what it holds is never replaced.
  const bool built = suite::db::HasSchema(*s);
  // A database that already has the schema is used as it stands and the row files are not loaded
  // into it. Asking for a fresh one, which --demo does too, is therefore an error and not silently
  // ignored.
  if (built && options_.Fresh)
    throw std::runtime_error("the database at " + shown +
                             " already holds the suite's tables; a server's database is never replaced (--fresh and "
                             "--demo build only an empty one)");
  // Schema first, then the row files in the order given, each split into single statements.
  // session_ is set only after all of it went through, so a failed build throws with no session in
  // place.
  if (!built) {
    try {
      suite::db::LoadSchema(*s);
      for (const std::string& f : options_.RowFiles)
        for (const std::string& st : sql::SplitScript(ReadFile(f))) s->ExecuteDirect(st);
      if (s->InTransaction()) s->Commit();
    } catch (const std::exception& e) {
      throw std::runtime_error("cannot build the database at " + shown + ": " + e.what());
    }
  }
  session_ = std::make_unique<TracingSession>(std::move(s), log_);
}

void HostApp::OpenDatabase() {
  if (OnServer()) return OpenServerDatabase();
  const std::string& file = options_.DbFile;
  std::error_code ec;
  // Builds when asked to, when there is no file, or when the file is empty. On an error file_size
  // returns the largest possible value, not 0, so a size that cannot be read does not count as
  // empty and does not lead to a rebuild.
  bool build = options_.Fresh || !std::filesystem::exists(file) || std::filesystem::file_size(file, ec) == 0;
  if (std::filesystem::is_directory(file))
    throw std::runtime_error("--db " + file + " is a folder, not a file");
  // An existing database keeps its rows: the row files are read only on the building path further
  // down.
  if (!build) {
    suite::db::RegisterRoutines(engine_);
    session_ = std::make_unique<TracingSession>(engine_.Open(file, options_.User), log_);
    return;
  }
  // Replacing a file another program has open would pull its rows from under it.
  if (std::filesystem::exists(file) && DatabaseInUse(file))
    throw std::runtime_error("the database " + file +
                             " is open in another program; close it there before building a new one");
  // what a build killed by a signal left beside the file
  RemoveAbandonedBuilds(file);
  // Read before the temporary file is made, so an unreadable row file leaves the old database as
  // it was. The added newline keeps a file without a final line break from running into the first
  // statement of the next.
  std::string rows;
  for (const std::string& f : options_.RowFiles) rows += ReadFile(f) + "\n";
  // Built beside the file and moved into place only once schema and rows all loaded, so a
  // failed build leaves no half-built database behind.
  std::string temp = BuildingFile(file);
  try {
    // The result is dropped at once: the build's session must not hold the temporary file when it
    // is moved. The database is then opened anew under its final name.
    suite::db::CreateDatabase(temp, rows, options_.User, engine_).reset();
  } catch (const std::exception& e) {
    suite::db::RemoveDatabaseFiles(temp);
    throw std::runtime_error("cannot build the database " + file + ": " + e.what());
  }
  ReplaceDatabaseFile(temp, file);
  session_ = std::make_unique<TracingSession>(engine_.Open(file, options_.User), log_);
}

// Tells whether a path names a file this run itself depends on: the transcript, the database with
// the files beside it, a script or a row file. Both sides are made absolute and canonical, so with
// /work as the current folder "./run.db", "sub/../run.db" and "/work/run.db" are the same file,
// and symbolic links are followed.
bool HostApp::IsHostFile(const std::string& path) const {
  namespace fs = std::filesystem;
  auto same = [&](const std::string& other) {
    if (other.empty()) return false;
    std::error_code ec;
    return fs::weakly_canonical(fs::absolute(path), ec) == fs::weakly_canonical(fs::absolute(other), ec);
  };
  if (!options_.OutDir.empty() && same(options_.OutDir + "/transcript.txt")) return true;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    if (same(options_.DbFile + suffix)) return true;
  for (const std::string& f : options_.Scripts)
    if (same(f)) return true;
  for (const std::string& f : options_.RowFiles)
    if (same(f)) return true;
  return false;
}

// Deletes the rows that the session and session-login commands wrote, found by the names in
// handOver_ with the "*BDE*" prefix they are stored under. A name listed twice does no harm: its
// second delete finds no row.
void HostApp::RemoveHandOverRows() {
  if (handOver_.empty() || !session_) return;
  sql::Session& own = session_->Inner();
  // the run ended: what was not committed goes, as when the session closes
  if (own.InTransaction()) own.Rollback();
  auto del = own.Prepare("DELETE FROM KORVA.KORVA_SESSION WHERE NAME = :name");
  for (const std::string& n : handOver_) {
    del->ClearBindings();
    del->Bind("name", Variant("*BDE*" + n));
    del->Execute();
  }
  // The rollback above ended whatever the scripts left open, so this commit makes nothing but the
  // deletes permanent.
  if (own.InTransaction()) own.Commit();
  handOver_.clear();
}

// The order matters. The library goes first, while the session it was handed still exists; then
// the host's own sessions are tidied, then the clocks, and last the factories, so that a
// connection the library opens while unloading still finds one. Errors from unloading are
// swallowed, since an exception leaving a destructor ends the program.
HostApp::~HostApp() {
  WriteReportsInto("", nullptr);
  try {
    Unload();
  } catch (...) {
    // reported by an explicit Unload where it matters
  }
  try {
    // The other session closes before the delete below, because a lock it still held on those rows
    // could make the delete wait.
    other_.reset();
    RemoveHandOverRows();
  } catch (const std::exception& e) {
    Print(std::string("host: could not remove the session hand-over rows: ") + e.what());
  }
  if (clockFixed_) {
    SetClock(nullptr);
    engine_.SetClock(nullptr);
  }
  TDatabase::SetConnectionFactory(nullptr);
  TFDConnection::SetConnectionFactory(nullptr);
}

// Masks the known secrets and ends the text with exactly one added newline when it has none, so
// "a" and "a\n" print alike and an empty text gives an empty line. Masking uses secrets_ as it is
// at this moment: a value has to be in the list before the first text that might contain it.
void HostApp::Print(const std::string& text) {
  std::string t = MaskSecrets(text, secrets_);
  out_ << t << (t.empty() || t.back() != '\n' ? "\n" : "");
  out_.flush();
  if (transcript_) *transcript_ << t << (t.empty() || t.back() != '\n' ? "\n" : "");
}

void HostApp::Load() {
  if (library_) return;
  library_ = std::make_unique<PluginLibrary>(options_.LibraryPath);
  Print("host: library loaded");
}

void HostApp::Unload() {
  print_.reset();  // the host's certificate window goes before the library
  if (!library_) return;
  // Asked now because library_ is gone by the time the message is chosen. It separates a script
  // that already ran libexit from one where LibExit came with the unloading.
  bool exited = library_->Exited();
  library_->Unload();
  library_.reset();
  Print(exited ? "host: library unloaded" : "host: LibExit; library unloaded");
}

// Runs one call into the library and keeps its errors from ending the script. EAbort is the silent
// way out and is not counted; any other Exception counts as a failure and is printed. EAbort has
// to be caught first, or the general handler could take it. Other C++ exceptions pass through to
// RunText.
void HostApp::Guard(const std::string& what, const std::function<void()>& call) {
  try {
    call();
  } catch (const EAbort&) {
    Print(what + ": silent abort");
  } catch (const Exception& e) {
    // what escapes an entry point is an error the suite's host would show: the run failed
    ++failures_;
    Print(what + ": exception " + e.ClassName() + ": " + e.Message);
  }
}

std::vector<std::string> HostApp::LibraryParams() const {
  std::vector<std::string> out;
  TDatabase* db = ::Session->FindDatabase("Data_Base");
  if (db == nullptr) return out;
  const TStringList* p = db->Params();
  for (int i = 0; i < p->Count(); ++i) {
    std::string name = p->Names(i);
    out.push_back(IsSecretName(name) ? name + "=****" : (*p)[i]);
  }
  return out;
}

bool HostApp::SecondConnectionOpen() const {
  for (TFDConnection* c : TFDConnection::Instances())
    if (c->Connected()) return true;
  return false;
}

// Finds the language through the component that owns Data_Base. 0 is also the answer when the
// database, its owner or the dispatcher is not there, so it does not prove that a dispatcher was
// found.
int HostApp::LibraryLanguage() const {
  TDatabase* db = ::Session->FindDatabase("Data_Base");
  if (db == nullptr || db->Owner() == nullptr) return 0;
  auto* d = dynamic_cast<TsiLangDispatcher*>(db->Owner()->FindComponent("siLangDispatcher_Main"));
  return d == nullptr ? 0 : d->ActiveLanguage();
}

// Runs one statement and prints its rows, or the number of rows affected when it is no query. It
// does not commit, does not ask RefuseSecretRead and lets errors escape: all three are up to the
// caller.
void HostApp::RunSql(sql::Session& session, const std::string& text, const std::string& label) {
  auto st = session.Prepare(text);
  st->Execute();
  if (!st->IsQuery()) {
    Print(label + ": " + std::to_string(st->RowsAffected()) + " row(s)");
    return;
  }
  std::vector<std::string> head;
  for (int i = 0; i < st->ColumnCount(); ++i) head.push_back(st->Column(i).Name);
  Print(label + ": " + Join(head, 0, " | "));
  int rows = 0;
  while (st->Fetch()) {
    std::vector<std::string> cells;
    for (int i = 0; i < st->ColumnCount(); ++i)
      cells.push_back(IsSecretName(head[static_cast<size_t>(i)]) ? "****" : CellText(st->Value(i)));
    Print("  " + Join(cells, 0, " | "));
    ++rows;
  }
  Print("  (" + std::to_string(rows) + " row(s))");
}

// Returns true when the statement must not run; the failure is then already counted and printed,
// so callers just stop. The question is put to the host's own session even when the statement is
// meant for the other one.
bool HostApp::RefuseSecretRead(const TScriptLine& line, const std::string& label, const std::string& text) {
  const std::string why = SecretReadRefusal(session_->Inner(), text, secrets_);
  if (why.empty()) return false;
  ++failures_;
  Print("FAILED " + line.Where() + ": " + label + ": " + why);
  return true;
}

// Gives the first column of the first row as text, or "(no row)" for an empty result and for a
// statement that is no query, which has been executed all the same. secret is set before the
// fetch, so it is right even when there is no row.
std::string HostApp::FirstValue(const std::string& text, bool& secret) {
  auto st = session_->Inner().Prepare(text);
  st->Execute();
  secret = st->IsQuery() && st->ColumnCount() > 0 && IsSecretName(st->Column(0).Name);
  if (!st->IsQuery() || !st->Fetch()) return "(no row)";
  return CellText(st->Value(0));
}

void HostApp::Expect(bool ok, const TScriptLine& line, const std::string& what, const std::string& found) {
  if (ok) {
    Print("ok: " + what);
    return;
  }
  ++failures_;
  Print("FAILED " + line.Where() + ": expected " + what + ", found " + found);
}

void HostApp::SetClocks(const TScriptLine& line) {
  // clock "dd/mm/yyyy hh:nn[:ss]" ["SYSDATE"] | clock system
  const auto& a = line.Args;
  if (a.empty() || a.size() > 2)
    throw EScriptedUserError(line.Where() + ": clock wants a date and time (or system)");
  // Only the bare word switches back to the system; a quoted "system" is taken for a date and
  // refused below.
  if (a.size() == 1 && a[0] == "system" && !line.Quoted[0]) {
    SetClock(nullptr);
    engine_.SetClock(nullptr);
    SetServerClock(nullptr);
    clockFixed_ = false;
    Print("host: clocks follow the system");
    return;
  }
  TDateTime w = 0, d = 0;
  // One date serves both clocks; a second one is for SYSDATE alone. Both are parsed before either
  // clock is set, so a bad second date changes nothing.
  if (!ParseMoment(a[0], w) || !ParseMoment(a.size() > 1 ? a[1] : a[0], d))
    throw EScriptedUserError(line.Where() + ": '" + Join(a, 0, "' '") +
                             "' is not a date and time (dd/mm/yyyy [hh:nn[:ss]])");
  // The lambdas return a fixed value, so time stands still at that moment until the next clock
  // command or the end of the run.
  SetClock([w] { return w; });
  engine_.SetClock([d] { return d; });
  SetServerClock([d] { return d; });
  clockFixed_ = true;
  Print("host: workstation clock " + FormatDateTime("dd/mm/yyyy hh:nn:ss", w) + ", SYSDATE " +
        FormatDateTime("dd/mm/yyyy hh:nn:ss", d));
}

void HostApp::SetServerClock(std::function<TDateTime()> clock) {
  dbClock_ = std::move(clock);
  // the host's own sessions at once; the library's take it as they open
  for (sql::Session* s : {session_ ? &session_->Inner() : nullptr, other_.get()})
    if (auto* pg = sql::AsPostgresSession(s)) pg->SetClock(dbClock_);
}

// Opened at first use and then kept, because a lock taken by other-session-lock has to live on
// until a later line releases it.
sql::Session& HostApp::OtherSession() {
  if (!other_) {
    if (OnServer())
      other_ = OpenServer(options_.DbFile, options_.User, KorvaSetting(kSettingPassword));
    else
      other_ = engine_.Open(options_.DbFile, options_.User);
    Print("host: other session opened as " + other_->UserName());
  }
  return *other_;
}

// Runs the statement as the other user and ends its transaction either way: commit on success,
// rollback on an error. It is the same session other-session-lock uses, so a transaction left open
// there is ended here too.
void HostApp::OtherSessionCommits(const std::string& text, const std::string& where) {
  sql::Session& o = OtherSession();
  try {
    RunSql(o, text, "other-session");
  } catch (const Exception& e) {
    ++failures_;
    Print("FAILED " + where + ": other-session: " + e.Message);
    if (o.InTransaction()) o.Rollback();
    return;
  }
  if (o.InTransaction()) o.Commit();
}

// Returns false only for a command it does not know, so that HostCommand tries the next group. A
// check that failed or a statement that was refused still returns true: the command was handled
// and the failure counted.
bool HostApp::SessionCommand(const TScriptLine& line) {
  const std::string& c = line.Command;
  const auto& a = line.Args;
  auto fail = [&](const std::string& why) { throw EScriptedUserError(line.Where() + ": " + why); };
  auto guardSql = [&](sql::Session& s, const std::string& label, const std::string& text) {
    if (RefuseSecretRead(line, label, text)) return false;
    try {
      RunSql(s, text, label);
      return true;
    } catch (const Exception& e) {
      ++failures_;
      Print("FAILED " + line.Where() + ": " + label + ": " + e.Message);
      return false;
    }
  };
  auto other = [&]() -> sql::Session& { return OtherSession(); };
  if (c == "sql") {
    if (a.empty()) fail("sql wants a statement");
    guardSql(session_->Inner(), "sql", Join(a, 0, " "));
  } else if (c == "other-session") {
    // other-session "STATEMENT": another user's program runs it and commits
    if (a.size() != 1) fail("other-session wants one statement (between quotes)");
    if (RefuseSecretRead(line, "other-session", a[0])) return true;
    OtherSessionCommits(a[0], line.Where());
  } else if (c == "other-session-before") {
    // other-session-before "TEXT" "STATEMENT": the other user commits the statement just
    // before the library's next statement that contains TEXT runs
    if (a.size() != 2)
      fail("other-session-before wants the text of a statement and a statement (each between quotes)");
    if (a[0].empty()) fail("other-session-before wants a text to wait for");
    if (RefuseSecretRead(line, "other-session", a[1])) return true;
    // Copies, because the callback runs during some later script line, when this line and its
    // arguments may be gone. The refusal is settled now, when the line is read; a trigger that
    // never fires is reported at the end of RunText.
    const std::string text = a[1], where = line.Where(), when = a[0];
    log_.Before(when, [this, text, where, when] {
      Print("host: the other session runs its statement before the library's statement with \"" + when +
            "\"");
      OtherSessionCommits(text, where);
    });
    Print("host: the other session waits for the library's statement with \"" + when + "\"");
  } else if (c == "other-session-lock") {
    // other-session-lock "STATEMENT": runs it in an open transaction that holds its locks
    if (a.size() != 1) fail("other-session-lock wants one statement (between quotes)");
    sql::Session& o = other();
    // The transaction is opened explicitly and left open, since the locks last only as long as it
    // does. When the statement fails it is rolled back below, so no half-done lock stays behind.
    o.StartTransaction();
    if (guardSql(o, "other-session", a[0]))
      Print("host: the other session holds its lock until other-session-release");
    else if (o.InTransaction())
      o.Rollback();
  } else if (c == "other-session-release") {
    // other-session-release [commit|rollback]
    bool commit = !a.empty() && a[0] == "commit";
    if (!a.empty() && a[0] != "commit" && a[0] != "rollback")
      fail("other-session-release wants commit or rollback");
    // With no argument it rolls back. When no transaction is open there is nothing to end, and the
    // message is printed all the same.
    if (other_ && other_->InTransaction()) {
      if (commit)
        other_->Commit();
      else
        other_->Rollback();
    }
    Print(std::string("host: the other session ") + (commit ? "committed" : "rolled back") +
          " and holds no lock");
  } else if (c == "expect-transaction") {
    if (a.size() != 1 || (a[0] != "open" && a[0] != "none")) fail("expect-transaction wants open or none");
    // the host's session and the library's second connection, if open
    std::string where;
    // Builds the text shown as found: "open" for the host's session alone, "open (second
    // connection)" for the other alone, "open (also on the second connection)" for both. An empty
    // text means no transaction anywhere.
    if (session_->InTransaction()) where = "open";
    for (TFDConnection* second : TFDConnection::Instances())
      if (second->Connected() && second->InTransaction())
        where += where.empty() ? "open (second connection)" : " (also on the second connection)";
    const bool open = !where.empty();
    Expect(open == (a[0] == "open"), line, "transaction " + a[0], open ? where : "none");
  } else if (c == "statement-log") {
    // statement-log on|rows|off|clear|print (rows: on, with the rows each statement changes)
    if (a.size() != 1) fail("statement-log wants on, rows, off, clear or print");
    if (a[0] == "on" || a[0] == "rows") {
      log_.Start(a[0] == "rows");
      Print(a[0] == "rows" ? "host: statement log on, with the rows written" : "host: statement log on");
    } else if (a[0] == "off") {
      log_.Stop();
      Print("host: statement log off");
    } else if (a[0] == "clear") {
      log_.Clear();
    } else if (a[0] == "print") {
      Print("host: statement log (" + std::to_string(log_.Entries().size()) + " entries):");
      for (const std::string& l : log_.Lines()) Print("  " + l);
    } else {
      fail("statement-log wants on, rows, off, clear or print");
    }
  } else if (c == "expect-statement") {
    // expect-statement "TEXT": a statement logged since statement-log on contains TEXT
    if (a.size() != 1) fail("expect-statement wants a text");
    // Entries kept after statement-log off can still be searched; it is an error only when the log
    // is off and also empty.
    if (!log_.Recording() && log_.Entries().empty()) fail("the statement log is off (statement-log on)");
    bool found = false;
    for (size_t i = 0; i < log_.Entries().size() && !found; ++i)
      found = StatementLog::Line(i + 1, log_.Entries()[i]).find(a[0]) != std::string::npos;
    Expect(found, line, "a logged statement with \"" + a[0] + "\"",
           std::to_string(log_.Entries().size()) + " statement(s) without it");
  } else if (c == "clock") {
    SetClocks(line);
  } else if (c == "routine") {
    OverrideRoutine(line);
  } else {
    return false;
  }
  return true;
}

bool HostApp::HostCommand(const TScriptLine& line, TScriptRunner& runner) {
  const std::string& c = line.Command;
  const auto& a = line.Args;
  auto fail = [&](const std::string& why) { throw EScriptedUserError(line.Where() + ": " + why); };
  // The first group that knows a command takes it, so a name used in two groups reaches only the
  // earlier one.
  if (SessionCommand(line) || WindowCommand(line, runner)) return true;
  if (!serial_) serial_ = std::make_unique<SerialLines>();
  if (serial_->Command(line, [this](const std::string& t) { Print(t); })) return true;
  if (c == "session") {
    // session NAME=VALUE ... : hand-over rows ("*BDE*" + NAME)
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::string> shown;
    if (a.empty()) fail("session wants NAME=VALUE (one or more)");
    for (const std::string& arg : a) {
      // Splits at the first "=", so "PARAMS=a=b" gives the name "PARAMS" and the value "a=b".
      // Trimming serves only to refuse a blank name; the name is stored as written.
      size_t eq = arg.find('=');
      if (eq == std::string::npos || Trim(arg.substr(0, eq)).empty())
        fail("session wants NAME=VALUE, got '" + arg + "'");
      params.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
      bool secret = IsSecretName(params.back().first);
      // Added before anything about this line is printed, so Print masks the value from here on,
      // also inside later error messages.
      if (secret && !params.back().second.empty()) secrets_.push_back(params.back().second);
      shown.push_back(secret ? params.back().first + "=****" : arg);
    }
    // The names are noted before the rows are written, so rows from a write that failed halfway
    // are still removed at the end.
    for (const auto& p : params) handOver_.push_back(p.first);
    WriteSessionRows(session_->Inner(), params);
    Print("host: session rows " + Join(shown, 0, ", "));
  } else if (c == "session-login") {
    // the host's own connection values, from its settings
    auto params = HostConnectionParams();
    for (const auto& p : params) handOver_.push_back(p.first);
    WriteSessionRows(session_->Inner(), params);
    std::vector<std::string> names;
    for (const auto& p : params) names.push_back(p.first);
    Print("host: session rows from the settings: " +
          (names.empty() ? std::string("none") : Join(names, 0, ", ")));
  } else if (c == "load") {
    Load();
  } else if (c == "dbsync") {
    Load();
    // The library gets the tracing session, so its statements can be logged and waited for. It
    // gets a plain pointer and the host stays the owner, so session_ must outlive the loaded
    // library. The line after this is printed even when the call failed.
    Guard("DBSync", [&] { library_->DBSync(session_.get()); });
    Print("host: DBSync done");
  } else if (c == "call") {
    // call ENTRY [modal|modeless]: window entry points only
    if (a.empty()) fail("call wants an entry point");
    // rfind with position 0 looks only at the start, so it is a test for the prefix.
    if (a[0].rfind("Ex_F_", 0) != 0)
      fail("call opens window entry points (Ex_F_...); " + a[0] +
           " is none (print entry points go to print)");
    bool modal = a.size() < 2 || a[1] != "modeless";
    if (a.size() > 1 && a[1] != "modal" && a[1] != "modeless")
      fail("call wants modal or modeless, not " + a[1]);
    Load();
    if (!library_->Has(a[0])) fail("the library has no entry point " + a[0]);
    Guard(a[0], [&] { library_->CallWindow(a[0], modal); });
    Print("host: " + a[0] + " returned");
  } else if (c == "libexit") {
    if (library_) {
      Guard("LibExit", [&] { library_->LibExit(); });
      Print("host: LibExit done");
    }
  } else if (c == "unload") {
    Unload();
  } else if (c == "sql-check") {
    // sql-check "SELECT ..." "expected first value"
    if (a.size() != 2) fail("sql-check wants a query and the expected value");
    std::string got;
    bool secret = false;
    if (RefuseSecretRead(line, "sql-check", a[0])) return true;
    try {
      // A query that cannot run is an error of the script and throws through fail; a wrong value
      // further down only counts as a failure, and the script goes on.
      got = FirstValue(a[0], secret);
    } catch (const Exception& e) {
      fail("sql-check: " + e.Message);
    }
    // a column named like a password is compared, never shown
    std::string shown = secret ? "****" : got;
    if (got != a[1]) {
      ++failures_;
      Print("FAILED " + line.Where() + ": " + a[0] + " gave '" + shown + "', expected '" +
            (secret ? "****" : a[1]) + "'");
    } else {
      Print("ok: " + a[0] + " = " + shown);
    }
  } else if (c == "blob-check") {
    // blob-check "SELECT blob ..." FILE: the first value must hold exactly the file's bytes
    if (a.size() != 2) fail("blob-check wants a query and a file");
    if (IsSecretFile(a[1], options_.DbFile)) fail("blob-check: " + a[1] + " holds the host's secrets; it is not read");
    std::string got;
    bool secret = false;
    if (RefuseSecretRead(line, "blob-check", a[0])) return true;
    try {
      got = FirstValue(a[0], secret);
    } catch (const Exception& e) {
      fail("blob-check: " + e.Message);
    }
    std::string bytes;
    try {
      bytes = ReadFile(a[1]);
    } catch (const std::runtime_error& e) {
      fail(std::string("blob-check: ") + e.what());
    }
    // Compared byte for byte, but only the two sizes are printed, never the contents.
    if (got != bytes) {
      ++failures_;
      Print("FAILED " + line.Where() + ": " + a[0] + " gave " + std::to_string(got.size()) +
            " bytes, not those of " + a[1] + " (" + std::to_string(bytes.size()) + ")");
    } else {
      Print("ok: " + a[0] + " = the " + std::to_string(bytes.size()) + " bytes of " + a[1]);
    }
  } else if (c == "sql-blob") {
    // sql-blob "STATEMENT" FILE: the statement with :BYTES bound to the file's bytes
    if (a.size() != 2) fail("sql-blob wants a statement and a file");
    if (IsSecretFile(a[1], options_.DbFile)) fail("sql-blob: " + a[1] + " holds the host's secrets; it is not read");
    std::string bytes;
    try {
      bytes = ReadFile(a[1]);
    } catch (const std::runtime_error& e) {
      fail(std::string("sql-blob: ") + e.what());
    }
    if (RefuseSecretRead(line, "sql-blob", a[0])) return true;
    try {
      auto st = session_->Inner().Prepare(a[0]);
      st->Bind("BYTES", Variant(bytes));
      st->Execute();
      Print("host: sql-blob " + std::to_string(bytes.size()) + " bytes of " + a[1]);
    } catch (const Exception& e) {
      ++failures_;
      Print("FAILED " + line.Where() + ": sql-blob: " + e.Message);
    }
  } else if (c == "commit") {
    if (session_->InTransaction()) session_->Commit();
    Print("host: commit");
  } else if (c == "wait-file") {
    // wait-file PATH [SECONDS]: another program's step comes first (two hosts on one order)
    if (a.empty() || a.size() > 2) fail("wait-file wants a file and at most a number of seconds");
    int seconds = 60;
    if (a.size() == 2 && (!TryStrToInt(a[1], seconds) || seconds < 1 || seconds > 600))
      fail("wait-file wants 1 to 600 seconds, not " + a[1]);
    Print("host: waiting for " + a[0]);
    bool there = false;
    std::error_code ec;
    // Looks every 20 ms, 50 times a second, so the default of 60 seconds makes 3000 tries. With
    // the error_code a path that cannot be examined counts as not there yet instead of throwing.
    for (int i = 0; i < seconds * 50 && !(there = std::filesystem::exists(a[0], ec)); ++i) usleep(20000);
    if (!there) {
      ++failures_;
      Print("FAILED " + line.Where() + ": wait-file: " + a[0] + " did not appear within " +
            std::to_string(seconds) + " s");
    } else {
      Print("host: " + a[0] + " is there");
    }
  } else if (c == "library") {
    // the library's session parameters and language as the platform holds them
    auto params = LibraryParams();
    Print("library: Data_Base parameters (" + std::to_string(params.size()) + "): " + Join(params, 0, ", "));
    Print("library: language " + std::to_string(LibraryLanguage()));
    Print(std::string("library: second connection ") + (SecondConnectionOpen() ? "open" : "closed"));
  } else if (c == "expect-second-connection") {
    // expect-second-connection open|closed: whether the library holds a second connection
    if (a.size() != 1 || (a[0] != "open" && a[0] != "closed"))
      fail("expect-second-connection wants open or closed");
    const std::string got = SecondConnectionOpen() ? "open" : "closed";
    if (got != a[0]) {
      ++failures_;
      Print("FAILED " + line.Where() + ": second connection " + got + ", expected " + a[0]);
    } else {
      Print("ok: second connection " + got);
    }
  } else if (c == "language-check") {
    if (a.size() != 1) fail("language-check wants a number");
    int got = LibraryLanguage();
    // Compared as text, so "01" does not match language 1.
    if (std::to_string(got) != a[0]) {
      ++failures_;
      Print("FAILED " + line.Where() + ": language " + std::to_string(got) + ", expected " + a[0]);
    } else {
      Print("ok: language " + a[0]);
    }
  } else {
    // What no branch above knows ends up here, and the answer of PrintRoad decides whether the
    // command exists at all.
    if (!print_) print_ = std::make_unique<PrintRoad>(*this);
    return print_->Command(line);
  }
  return true;
}

// Returns the failures of this text alone: those the runner counted plus what failures_ grew by.
// With failures_ going from 2 to 3 and one failure from the runner it returns 1 + (3 - 2) = 2. An
// exception that stops the script counts as one more.
int HostApp::RunText(const std::string& text, const std::string& source) {
  TScriptRunner runner(ScriptedUser());
  runner.OnHostCommand = [this](const TScriptLine& l, TScriptRunner& r) { return HostCommand(l, r); };
  runner.OnOutput = [this](const std::string& t) { Print(t); };
  int before = failures_;
  int failed = 0;
  try {
    failed = runner.RunText(text, source);
  } catch (const EScriptedUserError& e) {
    Print(std::string("script error: ") + e.what());
    ++failed;
  } catch (const Exception& e) {
    Print("script stopped by " + e.ClassName() + ": " + e.Message);
    ++failed;
  } catch (const std::exception& e) {
    Print(std::string("script error: ") + e.what());
    ++failed;
  }
  // what the other user was to slip in is part of the script that armed it
  for (const std::string& when : log_.TakeUnreached()) {
    ++failures_;
    Print("FAILED " + source + ": other-session-before: the library ran no statement with \"" + when + "\"");
  }
  return failed + (failures_ - before);
}

// A failing script does not keep the next one from running. A file that cannot be read does end
// the run, because ReadFile throws before RunText can catch it.
int HostApp::RunScripts() {
  int failed = 0;
  for (const std::string& s : options_.Scripts) {
    Print("host: script " + std::filesystem::path(s).filename().string());
    failed += RunText(ReadFile(s), s);
  }
  return failed;
}

int HostMain(int argc, char** argv) {
  HostOptions o;
  bool demo = false;
  bool serve = false, listenGiven = false;
  ServeOptions listen;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves i on to the value, so the loop does not take the value for an argument of its own. An
    // option at the very end of the line has none and throws.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(arg + " wants a value");
      return argv[++i];
    };
    if (arg == "--demo")
      demo = true;
    else if (arg == "--fresh")
      o.Fresh = true;
    else if (arg == "--db")
      o.DbFile = next();
    else if (arg == "--library")
      o.LibraryPath = next();
    else if (arg == "--out")
      o.OutDir = next();
    else if (arg == "--script")
      o.Scripts.push_back(next());
    else if (arg == "--rows")
      o.RowFiles.push_back(next());
    else if (arg == "--serve")
      serve = true;
    else if (arg == "--listen") {
      ParseListen(next(), listen);
      listenGiven = true;
    }
    else if (arg == "--user")
      o.User = next();
    else if (arg == "--company") {
      std::string v = next();
      if (!TryStrToInt(v, o.Company))
        throw std::runtime_error("--company wants a company number (a whole number), not '" + v + "'");
    } else
      throw std::runtime_error("unknown argument " + arg);
  }
  if (o.DbFile.empty() || o.LibraryPath.empty())
    throw std::runtime_error(
        "usage: korva-host [--demo] [--fresh] --db FILE|postgresql://... --library SO [--out DIR] "
        "[--script FILE]... [--rows FILE]... [--user NAME] [--company N] [--serve [--listen ADDR:PORT]]");
  if (listenGiven && !serve) throw std::runtime_error("--listen goes with --serve");
  if (serve) PrepareServe(listen);
  if (demo) {
    // A demo runs on a fresh database with the rows kept beside its script.
    o.Fresh = true;
    for (const std::string& s : o.Scripts) {
      std::vector<std::string> rows;
      for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(s).parent_path()))
        if (e.path().extension() == ".sql") rows.push_back(e.path().string());
      // A directory lists its files in no set order, so they are sorted to load the same way each
      // time. The order is by text: "10.sql" comes before "2.sql". They follow the files given
      // with --rows.
      std::sort(rows.begin(), rows.end());
      o.RowFiles.insert(o.RowFiles.end(), rows.begin(), rows.end());
    }
  }
  HostApp app(o, std::cout);
  app.Load();
  int failed = app.RunScripts();
  // The windows are served only when the scripts left no failure, since the session relies on what
  // they prepared.
  if (serve && failed == 0) {
    // The scripts prepared the desk; the person's session follows (docs/browser.md).
    failed = Serve(app, listen, [](const std::string& url) {
      // the address carries the session's token: the output only, never the transcript
      std::cout << "host: serving the windows; open " << url << std::endl;
    });
  }
  // Unloaded here and not left to the destructor, which would swallow an error.
  app.Unload();
  if (failed > 0) app.Print("host: " + std::to_string(failed) + " failure(s)");
  // Reduced to 0 or 1, because an exit status keeps only eight bits: 256 failures returned as they
  // are would read as success.
  return failed > 0 ? 1 : 0;
}

}  // namespace host
