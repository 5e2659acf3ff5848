#pragma once
// A fresh suite database whose session is left as the host leaves it before the hand-over.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/datetime.h"
#include "platform/data/bde.h"
#include "suite/database/suite_db.h"

struct DbStart {
  std::string rows;                       // statements run on the fresh database, committed
  int company = 0;                        // the session's company (KORVA.PKG_KORVA.SET_EMPRESA); 0: none
  bool nls = false;                       // KORVA.SET_NLS_PARAMETERS run first
  std::function<TDateTime()> clock = {};  // the database's SYSDATE; empty: the real clock
};

std::unique_ptr<suite::db::TempDatabase> OpenSuiteDb(const DbStart& start);

// "Data_Base", the alias the library's queries name, on the database's session, for tests
// that run the library's queries without its data module.
std::unique_ptr<TDatabase> DataBaseAlias(suite::db::TempDatabase& db);
