#pragma once
// The host application stand-in: owns the database session, loads the library and
// replays script files, printing what happens.
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/sql/engine.h"
#include "platform/ui/script.h"
#include "suite/host/host/loader.h"
#include "suite/host/host/statement_log.h"

namespace host {

class PrintRoad;
class SerialLines;

struct HostOptions {
  std::string DbFile;
  std::string LibraryPath;
  std::string OutDir;                 // transcript.txt goes here when set
  std::vector<std::string> Scripts;   // run in order
  bool Fresh = false;                 // build a new database (schema, routines, DemoRows)
  std::vector<std::string> RowFiles;  // SQL files run after the schema on a fresh database
  std::string User;                   // the host's database user ("KORVA" when empty)
  int Company = 1;                    // the company the host's session works for
};

class HostApp {
 public:
  // Opens (or creates) the database; does not load the library yet.
  explicit HostApp(HostOptions options, std::ostream& out);
  ~HostApp();
  HostApp(const HostApp&) = delete;
  HostApp& operator=(const HostApp&) = delete;

  // Loads the library (the start-up block runs).
  void Load();
  // Runs every script; returns the number of failed expectations and script errors.
  int RunScripts();
  int RunText(const std::string& text, const std::string& source = "<text>");
  // LibExit (unless the script ran it) and dlclose.
  void Unload();

  // The host's session as handed to the library and the host's windows: statements run
  // on it go to the statement log while it records.
  sql::Session& Session() { return *session_; }
  sql::Engine& Engine() { return engine_; }
  PluginLibrary* Library() { return library_.get(); }
  const std::string& OutDir() const { return options_.OutDir; }
  // An error a user action or an entry point let out: the run fails.
  void CountFailure() { ++failures_; }
  // The statement log (statement-log on|off|clear|print); the print road reads it too.
  StatementLog& Log() { return log_; }
  // Whether a file the host would write is one of the host's own (its transcript, the
  // database, a script or rows file): output names must not replace them.
  bool IsHostFile(const std::string& path) const;
  // Removes the session hand-over rows the host wrote that are still there (the run's
  // end does it in any case).
  void RemoveHandOverRows();
  // Prints one line (secrets masked) to the output and the transcript file.
  void Print(const std::string& text);

  // The library's state as the host can see it through the shared platform: the
  // parameter lines of the database named "Data_Base" (values of PASSWORD masked) and
  // the language dispatcher's active language. Empty when the library has no database.
  std::vector<std::string> LibraryParams() const;
  int LibraryLanguage() const;  // 0 when there is no dispatcher
  // Whether a connection of the second family is open (its values are never shown).
  bool SecondConnectionOpen() const;

 private:
  bool HostCommand(const TScriptLine& line, TScriptRunner& runner);
  bool SessionCommand(const TScriptLine& line);
  bool WindowCommand(const TScriptLine& line, TScriptRunner& runner);
  // dump-to FILE ["SECTION"] [window WINDOW]: a window's dump into a file of the out folder
  void DumpTo(const TScriptLine& line, TScriptRunner& runner);
  void OpenDatabase();
  void RunSql(sql::Session& session, const std::string& sql, const std::string& label);
  // The other user's session, opened at its first use.
  sql::Session& OtherSession();
  // The other user runs the statement and commits (rolls back when it fails, which counts
  // as a failure of the line at where).
  void OtherSessionCommits(const std::string& text, const std::string& where);
  std::string FirstValue(const std::string& sql, bool& secret);
  // Counts and prints the refusal of a statement that would read a secret (secret_reads.h).
  bool RefuseSecretRead(const TScriptLine& line, const std::string& label, const std::string& text);
  void Guard(const std::string& what, const std::function<void()>& call);
  void Expect(bool ok, const TScriptLine& line, const std::string& what, const std::string& found);
  void OverrideRoutine(const TScriptLine& line);
  void SetClocks(const TScriptLine& line);

  HostOptions options_;
  std::ostream& out_;
  std::unique_ptr<std::ostream> transcript_;
  sql::Engine engine_;
  StatementLog log_;
  std::unique_ptr<TracingSession> session_;
  std::unique_ptr<sql::Session> other_;  // the other user's session (other-session)
  std::unique_ptr<PluginLibrary> library_;
  std::vector<std::string> secrets_;
  std::vector<std::string> handOver_;  // names of the hand-over rows the host wrote
  bool clockFixed_ = false;
  std::set<std::string> dumpFiles_;  // written by dump-to in this run: later dumps append
  int failures_ = 0;
  std::unique_ptr<PrintRoad> print_;  // the print commands (print_road.h)

  // serial-port, serial-send (serial_lines.h)
  std::unique_ptr<SerialLines> serial_;
};

// Command line: korva-host [--demo] --db FILE --library SO [--out DIR] [--script FILE]...
// [--rows FILE]... [--user NAME] [--company N]. Returns the process's exit code.
int HostMain(int argc, char** argv);

}  // namespace host
