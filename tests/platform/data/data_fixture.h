#pragma once
// Small fixtures for the data layer: an in-memory dataset with a few rows, a fresh
// database with a first-family database attached, and an event recorder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/db.h"
#include "suite/database/suite_db.h"

// Appends the name of every dataset event to a log.
inline void RecordEvents(TDataSet* ds, std::vector<std::string>& log) {
  auto rec = [&log](const char* name) { return [&log, name](TDataSet*) { log.push_back(name); }; };
  ds->BeforeOpen = rec("BeforeOpen");
  ds->AfterOpen = rec("AfterOpen");
  ds->BeforeClose = rec("BeforeClose");
  ds->AfterClose = rec("AfterClose");
  ds->BeforeInsert = rec("BeforeInsert");
  ds->AfterInsert = rec("AfterInsert");
  ds->BeforeEdit = rec("BeforeEdit");
  ds->AfterEdit = rec("AfterEdit");
  ds->BeforePost = rec("BeforePost");
  ds->AfterPost = rec("AfterPost");
  ds->BeforeCancel = rec("BeforeCancel");
  ds->AfterCancel = rec("AfterCancel");
  ds->BeforeDelete = rec("BeforeDelete");
  ds->AfterDelete = rec("AfterDelete");
  ds->BeforeScroll = rec("BeforeScroll");
  ds->AfterScroll = rec("AfterScroll");
  ds->OnNewRecord = rec("OnNewRecord");
}

inline std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

// Values of a column over every row, as text; the current row is kept.
inline std::vector<std::string> Column(TDataSet* ds, const std::string& field) {
  std::vector<std::string> out;
  TField* f = ds->FieldByName(field);
  for (int i = 0; i < ds->RecordCount(); ++i) out.push_back(VarToStr(ds->RowValue(i, f)));
  return out;
}

// ID (integer), NOME (text), VALOR (float) with three rows.
class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    delete cds;  // table-driven tests start afresh per case
    cds = new TClientDataSet(&owner);
    cds->SetName("cds");
    cds->FieldDefs()->Add("ID", ftInteger);
    cds->FieldDefs()->Add("NOME", ftString, 30);
    cds->FieldDefs()->Add("VALOR", ftFloat);
    cds->CreateDataSet();
    cds->AppendRecord({1, "Ana", 10.5});
    cds->AppendRecord({2, "ANABELA", 20.0});
    cds->AppendRecord({3, "Bruno", Null});
    cds->MergeChangeLog();
    cds->First();
  }
  TComponent owner{nullptr};
  TClientDataSet* cds = nullptr;
};

// A fresh database with table ITEM and a database "Data_Base" attached to its session.
class DbTest : public ::testing::Test {
 protected:
  explicit DbTest(const std::string& script =
                      "CREATE TABLE ITEM (ID NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(30), "
                      "VALOR NUMBER(12,2), DATA DATE);\n"
                      "INSERT INTO ITEM VALUES (1, 'Ana', 10.5, TO_DATE('01/02/2026','DD/MM/YYYY'));\n"
                      "INSERT INTO ITEM VALUES (2, 'Bruno', 20, NULL);\n"
                      "INSERT INTO ITEM VALUES (3, 'Carla', NULL, NULL);\n")
      : tdb(script) {
    database = new TDatabase(&owner);
    database->SetName("Database1");
    database->SetDatabaseName("Data_Base");
    database->SetHandle(&tdb.Sess());
  }
  ~DbTest() override { TDatabase::SetConnectionFactory(nullptr); }

  TQuery* NewQuery(const std::string& sqlText) {
    auto* q = new TQuery(&owner);
    q->SetDatabaseName("Data_Base");
    q->SQL()->SetText(sqlText);
    return q;
  }
  // A query on another session of the same file: what others can see.
  std::string Scalar(const std::string& sqlText) {
    auto s = tdb.Open();
    auto st = s->Prepare(sqlText);
    st->Execute();
    if (!st->Fetch()) return "<none>";
    return VarToStr(st->Value(0));
  }

  suite::db::TempDatabase tdb;
  TComponent owner{nullptr};
  TDatabase* database = nullptr;
};
