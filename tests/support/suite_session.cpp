/*
 * Prepares a new database's session in a fixed order, clock, NLS, then company, or wraps a session
 * in an alias.
 */
#include "suite_session.h"

std::unique_ptr<suite::db::TempDatabase> OpenSuiteDb(const DbStart& start) {
  auto db = std::make_unique<suite::db::TempDatabase>(start.rows);
  if (start.clock) db->GetEngine().SetClock(start.clock);
  if (start.nls) db->Sess().ExecuteDirect("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
  // Company 1 runs SET_EMPRESA(1).
  if (start.company != 0)
    db->Sess().ExecuteDirect("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(" + std::to_string(start.company) +
                             "); END;");
  return db;
}

std::unique_ptr<TDatabase> DataBaseAlias(suite::db::TempDatabase& db) {
  auto alias = std::make_unique<TDatabase>(nullptr);
  alias->SetDatabaseName("Data_Base");
  // Only the session's address is passed, so db must outlive the alias.
  alias->SetHandle(&db.Sess());
  return alias;
}
