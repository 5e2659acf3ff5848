/*
 * Builds and dismantles each test's database and data module; the global pointer only borrows what
 * dm_ owns.
 */
#include "frame_fixture.h"

void FrameDb::TearDown() {
  // Users go before what they use: the global points at dm_, whose Database1 was given db_'s
  // session.
  DataModule_Library = nullptr;
  dm_.reset();
  db_.reset();
  ScriptedUser().Reset();
}

void FrameDb::Open(const std::string& rows) {
  ScriptedUser().Reset();
  db_ = OpenSuiteDb({.rows = rows, .company = 1, .nls = true});
  dm_ = std::make_unique<TDataModule_Library>(nullptr);
  DataModule_Library = dm_.get();
  dm_->Database1->SetHandle(&Sess());
}

std::string FrameDb::One(const std::string& query) {
  auto st = Sess().Prepare(query);
  st->Execute();
  if (!st->Fetch()) return "(none)";
  Variant v = st->Value(0);
  return v.IsNullOrEmpty() ? "(null)" : v.AsString();
}
