// korva-sql: runs Oracle-dialect statements and blocks against a suite database: a file of
// the embedded engine, or a PostgreSQL server named by its URL.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/settings.h"
#include "platform/core/sysutils.h"
#include "platform/sql/engine.h"
#include "platform/sql/functions.h"
#include "platform/sql/pg_session.h"
#include "suite/database/suite_db.h"

namespace {

// Runs SQL given by -c arguments, or else a script from standard input, in one session on an
// embedded database file or a PostgreSQL server. main picks and opens the session, then RunOne
// executes each statement in turn and prints rows as tab-separated text, or a row count or "done".
// Commit comes once, after the last statement, so the first Exception skips both the remaining
// statements and that commit. Exit codes are 2 for bad usage, 1 for a failure and 0 for success.
int Usage() {
  std::cerr << "usage: korva-sql --db FILE|postgresql://... [--create] [--user NAME] [-c STATEMENT]...\n";
  return 2;
}

std::string NumberText(double v) {
  return sql::OracleNumberText(v);
}

std::string Cell(const Variant& v) {
  if (v.IsNullOrEmpty()) return "";
  if (v.VarType() == varDate) {
    TDateTime d = v.AsDateTime();
    // Within half a second after midnight counts as no time of day: a fraction of 0.000003 is
    // about 0.26 s, so only the date is printed.
    bool midnight = std::fabs(d - std::floor(d)) < 0.5 / 86400.0;
    return FormatDateTime(midnight ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss", d);
  }
  // Whole numbers bypass the double, which would turn 9007199254740993 into 9007199254740992.
  if (v.IsOrdinal()) return std::to_string(v.AsInt64());
  if (v.IsNumeric()) return NumberText(v.AsFloat());
  return v.AsString();
}

std::string FirstWord(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::string w;
  // Stops at the first non-letter, so " insert into t" gives INSERT, while text opening with a
  // "--" comment gives "" and RunOne reports "done".
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
    w += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
  return w;
}

void RunOne(sql::Session& s, const std::string& text) {
  auto st = s.Prepare(text);
  st->Execute();
  if (st->IsQuery()) {
    std::string header;
    for (int i = 0; i < st->ColumnCount(); ++i) header += (i ? "\t" : "") + st->Column(i).Name;
    std::cout << header << "\n";
    while (st->Fetch()) {
      std::string line;
      for (int i = 0; i < st->ColumnCount(); ++i) line += (i ? "\t" : "") + Cell(st->Value(i));
      std::cout << line << "\n";
    }
  } else {
    std::string w = FirstWord(text);
    if (w == "INSERT" || w == "UPDATE" || w == "DELETE")
      std::cout << st->RowsAffected() << " row(s)\n";
    else
      std::cout << "done\n";  // blocks, DDL, transaction control
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string db, user = "KORVA";
  bool create = false;
  std::vector<std::string> commands;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option given last without its value fails the i + 1 test and ends in Usage.
    if (a == "--db" && i + 1 < argc)
      db = argv[++i];
    else if (a == "--user" && i + 1 < argc)
      user = argv[++i];
    else if (a == "--create")
      create = true;
    else if (a == "-c" && i + 1 < argc)
      commands.push_back(argv[++i]);
    else
      return Usage();
  }
  if (db.empty()) return Usage();
  try {
    // Declared before the session so that it is destroyed after it.
    sql::Engine engine;
    std::unique_ptr<sql::Session> session;
    if (sql::NamesPostgresServer(db)) {
      // the password is a setting, never an argument (it would show in the process list)
      session = sql::OpenPostgres(db, user, KorvaSetting(kSettingPassword));
      if (create) {
        if (suite::db::HasSchema(*session)) {
          std::cerr << "korva-sql: the database at " << sql::WithoutPassword(db)
                    << " already holds the suite's tables; --create loads them only into an empty one\n";
          return 1;
        }
        suite::db::LoadSchema(*session);
      }
    } else if (create) {
      session = suite::db::CreateDatabase(db, "", user, engine);
    } else {
      if (!FileExists(db)) {
        std::cerr << "ORA-12154: TNS:could not resolve the connect identifier specified (" << db << ")\n";
        return 1;
      }
      suite::db::RegisterRoutines(engine);
      session = engine.Open(db, user);
    }
    if (commands.empty()) {
      std::string input, line;
      while (std::getline(std::cin, line)) input += line + "\n";
      // Only standard input is split into statements, once read to its end; each -c text reaches
      // RunOne whole.
      commands = sql::SplitScript(input);
    }
    for (auto& c : commands) RunOne(*session, c);
    session->Commit();
  } catch (const Exception& e) {
    // Puts the results already printed ahead of the error message.
    std::cout.flush();
    std::cerr << e.Message << "\n";
    return 1;
  }
  return 0;
}
