// First family on the embedded engine: databases, queries, parameters, master-detail,
// cached updates through update objects, type mapping.
#include "tests/platform/data/data_fixture.h"

namespace {

// Most tests of cached updates start from CachedItems, which opens ITEM with three statements a
// test may replace. Changes made with Edit, Append or Delete stay in the query until ApplyUpdates
// or CommitUpdates runs those statements, while Scalar shows what has reached the table. ITEM
// begins with rows 1 Ana, 2 Bruno and 3 Carla.
class QueryTest : public DbTest {
 protected:
  // The list of ITEM with cached updates and an update object.
  TQuery* CachedItems(const char* modify = "UPDATE ITEM SET ID = :ID, NOME = :NOME WHERE ID = :OLD_ID",
                      const char* insert = "INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)",
                      const char* del = "DELETE FROM ITEM WHERE ID = :OLD_ID") {
    TQuery* q = NewQuery("SELECT ID, NOME FROM ITEM ORDER BY ID");
    q->SetName("MainTable");
    // Owned by owner and not by the query, so a test may delete the query and leave this to the
    // fixture.
    auto* upd = new TUpdateSQL(&owner);
    upd->ModifySQL()->SetText(modify);
    upd->InsertSQL()->SetText(insert);
    upd->DeleteSQL()->SetText(del);
    // The cache and the update object make the query editable; with neither of them CanModify is
    // false and Edit throws.
    q->SetCachedUpdates(true);
    q->SetUpdateObject(upd);
    q->Open();
    return q;
  }
  void AppendItem(TQuery* q, int id, const std::string& nome) {
    q->Append();
    q->FieldByName("ID")->SetAsInteger(id);
    q->FieldByName("NOME")->SetAsString(nome);
    q->Post();
  }
  // Cached items with Dora appended and the first row renamed Ana Maria: two changes pending.
  TQuery* CachedItemsWithTwoChanges() {
    TQuery* q = CachedItems();
    AppendItem(q, 4, "Dora");
    // The append left the cursor on Dora, so it goes back to Ana before the edit.
    q->First();
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Ana Maria");
    q->Post();
    return q;
  }
};

}  // namespace

TEST_F(QueryTest, OpensByDatabaseNameInAnyLetterCase) {
  // Three spellings of one name: the lookup of a database by name ignores letter case.
  for (const char* name : {"Data_Base", "Data_base", "DATA_BASE"}) {
    SCOPED_TRACE(name);
    TQuery* q = NewQuery("SELECT NOME FROM ITEM WHERE ID = :id");
    q->SetDatabaseName(name);
    q->ParamByName("id")->SetAsInteger(2);
    q->Open();
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Bruno");
  }
  TQuery* q = NewQuery("SELECT 1 FROM DUAL");
  q->SetDatabaseName("Outra");
  // An unknown name is accepted when set and fails only when the query opens.
  EXPECT_THROW(q->Open(), EDatabaseError);
}

TEST_F(QueryTest, DatabaseIsSearchedAgainAfterDatabasesChange) {
  TQuery* q = NewQuery("SELECT COUNT(*) FROM ITEM");
  q->Open();
  q->Close();
  delete database;  // gone: the query no longer finds it
  database = nullptr;
  EXPECT_THROW(q->Open(), EDatabaseError);
  auto* later = new TDatabase(&owner);
  later->SetDatabaseName("Outra");
  // A database exists again, but under another name, which is no help to the query.
  EXPECT_THROW(q->Open(), EDatabaseError);
  // The search runs again at the next Open, so a rename is enough; a result remembered from the
  // failed attempts would hide it.
  later->SetDatabaseName("DATA_BASE");  // renamed to the query's: found
  later->SetHandle(&tdb.Sess());
  q->Open();
  EXPECT_EQ(q->Fields()->Fields(0)->AsInteger(), 3);
  // The open query is counted by the new database, which shows it attached itself there.
  EXPECT_EQ(later->DataSetCount(), 1);
}

TEST_F(QueryTest, OpeningRowsScrollsToTheFirst) {
  TQuery* q = NewQuery("SELECT * FROM ITEM ORDER BY ID");
  std::vector<std::string> log;
  // The recorder must be in place before Open, or the first events would be lost.
  RecordEvents(q, log);
  q->Open();
  // The scroll is reported once, after AfterOpen, though no one has moved the cursor.
  EXPECT_EQ(Join(log), "BeforeOpen AfterOpen AfterScroll");
  EXPECT_EQ(q->RecordCount(), 3);
}

TEST_F(QueryTest, SqlChangesCloseTheQueryAndKeepParameterValues) {
  TQuery* q = NewQuery("SELECT NOME FROM ITEM WHERE ID = :id");
  q->ParamByName("id")->SetAsInteger(1);
  q->Open();
  // One added line is a change of text: the query closes and its parameters are read again. The id
  // keeps its 1, while nome is new and needs a value before the next Open.
  q->SQL()->Add("AND NOME = :nome");
  EXPECT_FALSE(q->Active());
  EXPECT_EQ(q->ParamCount(), 2);
  EXPECT_EQ(q->ParamByName("id")->AsInteger(), 1);
  q->ParamByName("nome")->SetAsString("Ana");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 1);
}

TEST_F(QueryTest, SqlTextSetAgainKeepsEachParameterOfTheSameName) {
  // The text before and after, with the values given before: what each parameter holds
  // after ("name=value:type", "*" when bound), in order.
  struct Case {
    const char* before;
    const char* after;
    const char* params;
  };
  // Values follow the name and not the position: swapping a and b swaps the order of the list, not
  // what they hold. ":A" takes over the value of ":a" under its new spelling, ":c" starts unbound
  // with type Unknown, and a name gone from the text is dropped.
  const Case cases[] = {
      {"SELECT NOME FROM ITEM WHERE ID = :a OR ID = :b", "SELECT NOME FROM ITEM WHERE ID = :a OR ID = :b",
       "a=1:Integer* b=x:String*"},
      {"SELECT NOME FROM ITEM WHERE ID = :a OR ID = :b", "SELECT NOME FROM ITEM WHERE ID = :b OR ID = :a",
       "b=x:String* a=1:Integer*"},
      {"SELECT NOME FROM ITEM WHERE ID = :a OR ID = :b", "SELECT NOME FROM ITEM WHERE ID = :A OR ID = :c",
       "A=1:Integer* c=:Unknown"},
      {"SELECT NOME FROM ITEM WHERE ID = :a OR ID = :b", "SELECT NOME FROM ITEM WHERE ID = :a",
       "a=1:Integer*"},
      {"SELECT NOME FROM ITEM WHERE ID = :a OR ID = :b", "SELECT NOME FROM ITEM", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    TQuery* q = NewQuery(c.before);
    q->ParamByName("a")->SetAsInteger(1);
    q->ParamByName("b")->SetAsString("x");
    q->SQL()->SetText(c.after);
    std::vector<std::string> params;
    for (int i = 0; i < q->ParamCount(); ++i) {
      const TParam* p = q->Params()->Items(i);
      params.push_back(p->Name() + "=" + p->AsString() + ":" + FieldTypeName(p->DataType()) +
                       (p->Bound() ? "*" : ""));
    }
    EXPECT_EQ(Join(params), c.params);
  }
  // The same text set again on an open query: closed, and it opens again with its values.
  TQuery* q = NewQuery("SELECT NOME FROM ITEM WHERE ID = :id");
  q->ParamByName("id")->SetAsInteger(1);
  q->Open();
  const std::string before = q->FieldByName("NOME")->AsString();
  // Assigning identical text is not ignored: it closes the query just as a different one would.
  q->SQL()->SetText(q->SQL()->Text());
  EXPECT_FALSE(q->Active());
  q->Open();
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), before);
  q->SQL()->SetText(q->SQL()->Text());
  q->ParamByName("id")->SetAsInteger(2);
  q->Open();
  // ID 2 must give another name than ID 1, so the reopened query really used the new value.
  EXPECT_NE(q->FieldByName("NOME")->AsString(), before);
}

TEST_F(QueryTest, RepeatedParameterBindsOneValueAndEmptyTextIsNull) {
  // With k = 2 the first test finds ID 2 and the second finds ID 1, as 1 + 1 = 2. The count is 2
  // only if both places receive the value.
  TQuery* q = NewQuery("SELECT COUNT(*) N FROM ITEM WHERE ID = :k OR ID + 1 = :k");
  EXPECT_EQ(q->ParamCount(), 1);
  q->ParamByName("k")->SetAsInteger(2);
  q->Open();
  EXPECT_EQ(q->FieldByName("N")->AsInteger(), 2);
  TQuery* ins = NewQuery("INSERT INTO ITEM (ID, NOME) VALUES (:1, :2)");
  // Items counts from zero, so Items(0) is the parameter named ":1".
  ins->Params()->Items(0)->SetAsInteger(10);
  ins->Params()->Items(1)->SetAsString("");
  ins->ExecSQL();
  EXPECT_EQ(ins->RowsAffected(), 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM WHERE ID = 10 AND NOME IS NULL"), "1");
}

TEST_F(QueryTest, StatementThatIsOnlyACommentDoesNothing) {
  // A comment counts as a statement that ran and touched 0 rows; empty text is an error.
  TQuery* q = NewQuery("/* inserido para permitir alterar */");
  q->ExecSQL();
  EXPECT_EQ(q->RowsAffected(), 0);
  TQuery* empty = NewQuery("");
  EXPECT_THROW(empty->ExecSQL(), EDatabaseError);
}

TEST_F(QueryTest, OutputParametersTakeTheBlocksValuesAndKeepTheirType) {
  struct Case {
    const char* name;
    TParamType type;
    const char* after;  // TOTAL's value after the run
  };
  // The block computes 4 + 1 = 5 in each case. The declared direction decides whether that comes
  // back: an input parameter keeps the 0 it was given.
  const Case cases[] = {{"output", ptOutput, "5"},
                        {"input and output", ptInputOutput, "5"},
                        {"input only", ptInput, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TQuery* q = NewQuery("BEGIN :TOTAL := :A + 1; END;");
    q->ParamByName("A")->SetAsInteger(4);
    // The pointer is used again after ExecSQL, so the run has to write into the existing parameter
    // and not rebuild the list.
    TParam* total = q->ParamByName("TOTAL");
    total->SetAsInteger(0);
    total->SetParamType(c.type);
    q->ExecSQL();
    EXPECT_EQ(total->AsString(), c.after);
    // The result must not retype the parameter, whatever type the server returned it in.
    EXPECT_EQ(total->DataType(), ftInteger);
    EXPECT_EQ(q->ParamByName("A")->AsInteger(), 4);
    delete q;
  }
}

TEST_F(QueryTest, FirstFamilyTypeMapping) {
  TDatabase* d = database;
  (void)d;
  tdb.Sess().ExecuteDirect(
      "CREATE TABLE TIPOS (N10 NUMBER(10), N12_2 NUMBER(12,2), N NUMBER, V VARCHAR2(7), "
      "C CHAR(3), D DATE, M CLOB, B BLOB)");
  tdb.Sess().ExecuteDirect("INSERT INTO TIPOS VALUES (7, 1.25, 3, 'abc', 'x', SYSDATE, 'texto', NULL)");
  TQuery* q = NewQuery("SELECT T.*, N10 + 1 SOMA FROM TIPOS T");
  q->Open();
  struct Case {
    const char* field;
    const char* cls;
  };
  // Unlike the second family, this one ignores precision: every number is a float field,
  // NUMBER(10) and the computed SOMA included, and a date is a TDateTimeField.
  const Case cases[] = {{"N10", "TFloatField"}, {"N12_2", "TFloatField"}, {"N", "TFloatField"},
                        {"V", "TStringField"},  {"C", "TStringField"},    {"D", "TDateTimeField"},
                        {"M", "TMemoField"},    {"B", "TBlobField"},      {"SOMA", "TFloatField"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(q->FieldByName(c.field)->ClassName(), c.cls);
  }
  // The size is the declared length of the column, not the 3 characters of 'abc'.
  EXPECT_EQ(q->FieldByName("V")->Size(), 7);
  // The stored value is a double too, not an integer behind a float field.
  EXPECT_EQ(q->FieldByName("N10")->Value().VarType(), varDouble);
  EXPECT_DOUBLE_EQ(q->FieldByName("N12_2")->AsFloat(), 1.25);
}

// Columns the server gives no type for (a NULL, literals) make the rows be read before the
// fields: each value is then converted as the field it lands in keeps it.
TEST_F(QueryTest, RowsReadBeforeTheFieldsTakeTheirFieldsTypes) {
  tdb.Sess().ExecuteDirect("CREATE TABLE LIDOS (N NUMBER(12,2), V VARCHAR2(7))");
  tdb.Sess().ExecuteDirect("INSERT INTO LIDOS VALUES (3, 'abc')");
  tdb.Sess().ExecuteDirect("INSERT INTO LIDOS VALUES (2.5, NULL)");
  // Descending order puts the whole number 3 first, the case where an integer could slip into a
  // float field; DOBRO is then 6.
  TQuery* q = NewQuery("SELECT N, V, NULL NADA, 'x' LETRA, N * 2 DOBRO FROM LIDOS ORDER BY N DESC");
  q->Open();
  ASSERT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(q->FieldByName("N")->Value().VarType(), varDouble);  // a whole number, as a float field keeps it
  EXPECT_EQ(q->FieldByName("DOBRO")->Value().VarType(), varDouble);
  EXPECT_DOUBLE_EQ(q->FieldByName("DOBRO")->AsFloat(), 6);
  EXPECT_EQ(q->FieldByName("V")->AsString(), "abc");
  EXPECT_TRUE(q->FieldByName("NADA")->IsNull());
  EXPECT_EQ(q->FieldByName("LETRA")->AsString(), "x");
  q->Next();
  EXPECT_DOUBLE_EQ(q->FieldByName("N")->AsFloat(), 2.5);
  // The conversion to the field's type must leave a null alone and not turn it into empty text.
  EXPECT_TRUE(q->FieldByName("V")->IsNull());
  EXPECT_EQ(q->FieldByName("V")->Value().VarType(), varNull);
}

TEST_F(QueryTest, ReadOnlyWithoutCacheOrUpdateObject) {
  TQuery* q = NewQuery("SELECT * FROM ITEM");
  q->Open();
  EXPECT_FALSE(q->CanModify());
  EXPECT_THROW(q->Edit(), EDatabaseError);
  EXPECT_THROW(q->ExecSQL(), EDatabaseError);  // open
  // Open takes statements that return rows. The condition matches no row, so ITEM would stay as it
  // is even if the statement ran.
  TQuery* bad = NewQuery("DELETE FROM ITEM WHERE ID = 0");
  EXPECT_THROW(bad->Open(), EDatabaseError);
}

// ---------------------------------------------------------------- cached updates

TEST_F(QueryTest, ApplyInsideTransactionThenCommitCache) {
  TQuery* q = CachedItemsWithTwoChanges();
  EXPECT_TRUE(q->UpdatesPending());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM"), "3");  // nothing written yet
  database->StartTransaction();
  // Within the caller's transaction the apply neither commits nor ends it. The rows stay pending
  // until CommitUpdates, since the caller may still roll back.
  q->ApplyUpdates();
  EXPECT_TRUE(database->InTransaction());
  EXPECT_TRUE(q->UpdatesPending());
  database->Commit();
  q->CommitUpdates();  // already applied: nothing runs twice
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM"), "4");
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 1"), "Ana Maria");
}

TEST_F(QueryTest, CommittedCacheKeepsThePostedRowsAndDropsTheDeleted) {
  TQuery* q = CachedItemsWithTwoChanges();
  // Adds a delete to the two changes, one of each kind: 3 + 1 - 1 leaves 3 rows.
  q->Locate("ID", 2);
  q->Delete();
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(q->RecordCount(), 3);
  EXPECT_EQ(Join(Column(q, "NOME")), "Ana Maria Carla Dora");
  for (q->First(); !q->Eof(); q->Next()) {
    SCOPED_TRACE(q->FieldByName("NOME")->AsString());
    EXPECT_EQ(q->UpdateStatus(), usUnmodified);
    // Old values have to catch up with the current ones, because the next statement for the row
    // takes its :OLD_ID from them.
    EXPECT_EQ(q->FieldByName("NOME")->OldValue().AsString(), q->FieldByName("NOME")->AsString());
  }
  q->CancelUpdates();  // nothing is left to undo
  EXPECT_EQ(Join(Column(q, "NOME")), "Ana Maria Carla Dora");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM WHERE ID = 2"), "0");
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 4"), "Dora");
}

TEST_F(QueryTest, CommitCacheRunsStatementsOfRowsNotApplied) {
  struct Case {
    const char* name;
    bool transaction;
    bool rollback;
    const char* visible;
  };
  const Case cases[] = {{"no transaction", false, false, "4"},
                        {"inside a transaction, committed", true, false, "4"},
                        {"inside a transaction, rolled back", true, true, "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one table. This removes the Dora a previous case committed, and does nothing
    // on the first pass.
    tdb.Sess().ExecuteDirect("DELETE FROM ITEM WHERE ID = 4");
    TQuery* q = CachedItems();
    AppendItem(q, 4, "Dora");
    if (c.transaction) database->StartTransaction();
    // CommitUpdates is called without ApplyUpdates before it, so it has to run the pending insert
    // itself.
    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    if (c.transaction) {
      EXPECT_TRUE(database->InTransaction());
      // The cache is already empty here: after this rollback Dora is neither in the table nor
      // pending.
      if (c.rollback)
        database->Rollback();
      else
        database->Commit();
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM"), c.visible);
    delete q;
  }
}

TEST_F(QueryTest, FailureInTheMiddleOfApplyWritesNothing) {
  TQuery* q = CachedItems();
  AppendItem(q, 5, "Eva");
  AppendItem(q, 2, "Duplicada");  // primary key violation
  AppendItem(q, 6, "Fabio");
  // Eva is written before Duplicada fails. Without a transaction the apply has to undo Eva itself;
  // within the caller's, the caller's Rollback does.
  for (bool transaction : {false, true}) {
    SCOPED_TRACE(transaction ? "caller's transaction" : "no transaction");
    if (transaction) database->StartTransaction();
    EXPECT_THROW(q->ApplyUpdates(), EDatabaseError);
    if (transaction) database->Rollback();
    // On the first pass this also shows that a failed apply leaves no transaction of its own open.
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM"), "3");
    EXPECT_TRUE(q->UpdatesPending());
    // The 3 rows read and the 3 appended are still in the list, so the user loses no work.
    EXPECT_EQ(q->RecordCount(), 6);
  }
  // The user corrects the row and saves again.
  q->Locate("NOME", "Duplicada");
  q->Edit();
  // 7 is a free key, so all three inserts now succeed: 3 + 3 = 6.
  q->FieldByName("ID")->SetAsInteger(7);
  q->Post();
  database->StartTransaction();
  q->ApplyUpdates();
  database->Commit();
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM"), "6");
}

TEST_F(QueryTest, RollbackAfterApplyLeavesRowsToWriteAgain) {
  TQuery* q = CachedItems();
  AppendItem(q, 4, "Dora");
  q->First();
  // The first row is Ana, ID 1, so a delete and an insert are applied and then rolled back
  // together.
  q->Delete();
  database->StartTransaction();
  q->ApplyUpdates();
  database->Rollback();  // e.g. a failing commit hook after the apply
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM"), "3");
  // Rows count as applied only as long as the transaction stands. Were they still marked as
  // written after the rollback, the commit below would skip them and both changes would be lost.
  EXPECT_TRUE(q->UpdatesPending());
  q->CommitUpdates();  // the rolled-back rows are written now
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM WHERE ID IN (2, 3, 4)"), "3");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM WHERE ID = 1"), "0");
}

TEST_F(QueryTest, OldValuesBindAsOldColumns) {
  TQuery* q = CachedItems();
  q->Locate("ID", 3);
  q->Edit();
  // The key itself changes. The statement must set ID to 30 while searching for the old 3; with
  // the new value in :OLD_ID it would find no row.
  q->FieldByName("ID")->SetAsInteger(30);
  q->Post();
  q->Locate("ID", 1);
  q->Delete();
  // Runs the update of row 3 and the delete of row 1, both finding their row through :OLD_ID.
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM WHERE ID = 30 AND NOME = 'Carla'"), "1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM WHERE ID IN (1, 3)"), "0");
}

TEST_F(QueryTest, UpdateTouchingNoRowFails) {
  TQuery* q = CachedItems();
  q->Locate("ID", 2);
  q->Edit();
  q->FieldByName("NOME")->SetAsString("X");
  q->Post();
  // The row goes away after it was read, so the UPDATE touches 0 rows, which is reported as a
  // deletion by another user.
  tdb.Sess().ExecuteDirect("DELETE FROM ITEM WHERE ID = 2");
  try {
    q->ApplyUpdates();
    FAIL();
  } catch (const EDatabaseError& e) {
    // the row is gone since it was read
    EXPECT_EQ(e.Message, "O registro foi excluído por outro usuário desde que foi aberto.");
  }
  // a statement that touches more than the one row
  delete q;
  // With the first row edited, "ID >= 1" matches all 3 rows. Each statement must touch exactly one
  // row, and too many gives a different message from none.
  TQuery* wide = CachedItems("UPDATE ITEM SET NOME = :NOME WHERE ID >= :OLD_ID");
  wide->First();
  wide->Edit();
  wide->FieldByName("NOME")->SetAsString("X");
  wide->Post();
  try {
    wide->ApplyUpdates();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Update failed");
  }
}

TEST_F(QueryTest, CancelUpdatesDropsEveryChange) {
  TQuery* q = CachedItems();
  AppendItem(q, 4, "Dora");
  q->First();
  q->Delete();
  // Ana was just deleted, so this edits the row the cursor moved to. The cancel has an insert, a
  // delete and an edit to undo.
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Mudou");
  q->Post();
  q->CancelUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(Join(Column(q, "NOME")), "Ana Bruno Carla");
  // After the cancel there is nothing to run, and the table keeps its three names.
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM WHERE NOME IN ('Ana','Bruno','Carla')"), "3");
}

// A longer list with changes spread over it: the statements run in the order the rows
// changed (a row edited twice keeps its place, a row deleted after an edit goes last), the
// deleted rows leave the list, a reverted insert runs nothing, and a cancel leaves nothing
// to apply.
TEST_F(QueryTest, ChangesApplyInTheOrderMadeWhereverTheRowsStand) {
  // Brings ITEM to 30 rows, with IDs 1 to 30.
  for (int id = 4; id <= 30; ++id)
    tdb.Sess().ExecuteDirect("INSERT INTO ITEM (ID, NOME) VALUES (" + std::to_string(id) + ", 'N" +
                             std::to_string(id) + "')");
  TQuery* q = CachedItems();
  TUpdateSQL* upd = q->UpdateObject();
  std::vector<std::string> ran;
  // Notes each statement as a letter and the row's ID, in the order they run. The handler applies
  // the row itself and answers uaApplied to say that the work is done.
  q->OnUpdateRecord = [&](TDataSet* ds, TUpdateKind kind, TUpdateAction& action) {
    const char* k = kind == ukInsert ? "I" : (kind == ukDelete ? "D" : "U");
    ran.push_back(
        k +
        (kind == ukDelete ? ds->FieldByName("ID")->OldValue() : ds->FieldByName("ID")->Value()).AsString());
    upd->Apply(kind);
    action = uaApplied;
  };
  auto rename = [&](int id, const std::string& nome) {
    // A failed ASSERT leaves just the lambda, not the test: the change is skipped and the test
    // goes on.
    ASSERT_TRUE(q->Locate("ID", id));
    q->Edit();
    q->FieldByName("NOME")->SetAsString(nome);
    q->Post();
  };
  auto remove = [&](int id) {
    ASSERT_TRUE(q->Locate("ID", id));
    q->Delete();
  };
  // Row 20 takes first place here and keeps it when renamed again below. Row 10 is renamed and
  // then deleted, so it moves to the end and its rename is never run: U20, I100, D5, D10.
  rename(20, "Vinte");
  AppendItem(q, 100, "Cem");
  remove(5);
  rename(10, "Dez");
  rename(20, "Vinte de novo");
  remove(10);
  AppendItem(q, 101, "Cento e um");
  q->RevertRecord();  // the insert just posted goes
  // 30 rows, plus 100, minus 5 and 10; the reverted 101 does not count.
  EXPECT_EQ(q->RecordCount(), 29);
  database->StartTransaction();
  q->ApplyUpdates();
  database->Commit();
  EXPECT_EQ(Join(ran), "U20 I100 D5 D10");
  q->CommitUpdates();
  EXPECT_EQ(Join(ran), "U20 I100 D5 D10") << "applied once";
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(q->RecordCount(), 29);
  EXPECT_FALSE(q->Locate("ID", 5));
  EXPECT_FALSE(q->Locate("ID", 10));
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 20"), "Vinte de novo");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM WHERE ID IN (5, 10, 101)"), "0");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM"), "29");

  // Cancelled changes leave nothing behind; the next save runs only its own change, and the
  // rows never applied run when the cache is committed.
  ran.clear();
  // A rename, a delete and an insert, one of each kind, all to be cancelled.
  rename(1, "Mudou");
  remove(2);
  AppendItem(q, 102, "Nova");
  q->CancelUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(q->RecordCount(), 29);
  EXPECT_TRUE(q->Locate("ID", 2));
  EXPECT_FALSE(q->Locate("ID", 102));
  // Deleted before row 3 is renamed, so it runs first though it stands at the end of the list.
  // That leaves 29 - 1 = 28 rows.
  remove(30);
  rename(3, "Tres");
  // No ApplyUpdates before it: the commit runs both statements, and nothing of the cancelled
  // changes.
  q->CommitUpdates();
  EXPECT_EQ(Join(ran), "D30 U3");
  EXPECT_EQ(q->RecordCount(), 28);
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 1"), "Ana");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM"), "28");
}

TEST_F(QueryTest, CommentUpdateStatementsKeepRowsInMemory) {
  // Returns no rows; the casts are there to give the two fields a type and a length.
  TQuery* q = NewQuery(
      "SELECT CAST(NULL AS VARCHAR2(2)) CONECTOR, CAST(NULL AS VARCHAR2(30)) CAMPO "
      "FROM DUAL WHERE 1 = 0");
  auto* upd = new TUpdateSQL(&owner);
  // A comment touches 0 rows, yet the apply must not take that for a vanished row as it does with
  // a real UPDATE.
  upd->ModifySQL()->SetText("/* inserido para permitir alterar */");
  upd->InsertSQL()->SetText("/* inserido para permitir inserir */");
  upd->DeleteSQL()->SetText("/* inserido para permitir excluir */");
  q->SetCachedUpdates(true);
  q->SetUpdateObject(upd);
  q->Open();
  EXPECT_TRUE(q->IsEmpty());
  q->Append();
  q->FieldByName("CAMPO")->SetAsString("NOME");
  q->Post();
  q->Append();
  q->FieldByName("CAMPO")->SetAsString("VALOR");
  q->Post();
  // Edits NOME, the first row appended; the delete below removes VALOR, the last.
  q->First();
  q->Edit();
  q->FieldByName("CONECTOR")->SetAsString("E");
  q->Post();
  q->Last();
  q->Delete();
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(Join(Column(q, "CAMPO")), "NOME");
  q->Close();
  // Opening reads the SELECT again, which is empty: the rows existed in the cache alone.
  q->Open();
  EXPECT_TRUE(q->IsEmpty());
}

TEST_F(QueryTest, MasterDetailReopensWhenTheMasterMoves) {
  tdb.Sess().ExecuteDirect("CREATE TABLE SUB (ITEM_ID NUMBER(10), DESCR VARCHAR2(10))");
  // Item 1 has two lines, item 2 has one and item 3 has none, so every step of the master gives a
  // different detail.
  for (const char* row : {"(1, 'a1')", "(1, 'a2')", "(2, 'b1')"})
    tdb.Sess().ExecuteDirect(std::string("INSERT INTO SUB VALUES ") + row);
  TQuery* master = NewQuery("SELECT ID, NOME FROM ITEM ORDER BY ID");
  auto* src = new TDataSource(&owner);
  src->SetDataSet(master);
  TQuery* detail = NewQuery("SELECT DESCR FROM SUB WHERE ITEM_ID = :ID ORDER BY DESCR");
  // Through this source the detail's :ID takes its value from the master's field of the same name.
  detail->SetDataSource(src);
  int opens = 0;
  detail->AfterOpen = [&](TDataSet*) { ++opens; };
  master->Open();
  detail->Open();
  EXPECT_EQ(Join(Column(detail, "DESCR")), "a1 a2");
  master->Next();
  EXPECT_EQ(Join(Column(detail, "DESCR")), "b1");
  master->Next();
  EXPECT_TRUE(detail->IsEmpty());
  // One open by hand and one for each of the two moves; the empty result for item 3 counts as
  // well.
  EXPECT_EQ(opens, 3);
  master->DisableControls();
  master->First();
  // Two moves while held, ending on item 2. Enabling the controls reopens the detail once, for the
  // final position, not once per move.
  master->Next();
  EXPECT_EQ(opens, 3);  // held while controls are disabled
  master->EnableControls();
  EXPECT_EQ(opens, 4);
  EXPECT_EQ(Join(Column(detail, "DESCR")), "b1");
  // A parameter set by code is not taken from the master.
  detail->Close();
  // The master now goes to item 3, which has no lines, so seeing a1 and a2 proves that the value 1
  // set here was kept.
  detail->ParamByName("ID")->SetAsInteger(1);
  detail->Open();
  master->Last();
  EXPECT_EQ(Join(Column(detail, "DESCR")), "a1 a2");
}

// ---------------------------------------------------------------- databases

TEST_F(QueryTest, ParamsChangeOnlyWhileDetached) {
  database->Params()->Clear();
  EXPECT_THROW(database->Params()->Add("LANGUAGE=1"), EDatabaseError);
  TQuery* q = NewQuery("SELECT * FROM ITEM");
  q->Open();
  database->SetHandle(nullptr);
  EXPECT_FALSE(q->Active());  // detaching closes its datasets
  EXPECT_FALSE(database->Connected());
  database->Params()->Add("LANGUAGE=2");
  database->Params()->Add("DEFAULT COMPANY=3");
  database->SetHandle(&tdb.Sess());
  EXPECT_TRUE(database->Connected());
  // Names in the list are found whatever their letter case.
  EXPECT_EQ(database->Params()->Values("default company"), "3");
}

TEST_F(QueryTest, AfterConnectRunsOnlyWhenConnectingByItself) {
  int connects = 0;
  database->AfterConnect = [&](TObject*) {
    // The handler opens a query on the database that is just connecting. The final count of 1
    // shows that this does not connect a second time.
    ++connects;
    TQuery* q = NewQuery("SELECT COUNT(*) FROM ITEM");  // the database is usable inside
    q->Open();
  };
  database->SetHandle(nullptr);
  // A session handed over from outside is not a connection made by the database, so the event
  // stays silent.
  database->SetHandle(&tdb.Sess());
  EXPECT_EQ(connects, 0);
  database->SetHandle(nullptr);
  // Called when a query needs the database and no handle is set; the session it returns becomes
  // the database's own.
  TDatabase::SetConnectionFactory([this](TDatabase* db) {
    EXPECT_EQ(db->DatabaseName(), "Data_Base");
    return tdb.Open("KORVA");
  });
  TQuery* q = NewQuery("SELECT NOME FROM ITEM WHERE ID = 1");
  q->Open();
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(database->OwnsHandle());
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Ana");
  q->Close();
  q->Open();
  // Closing the query does not drop the connection, so reopening it connects nothing.
  EXPECT_EQ(connects, 1);
  // Putting the host's session in place of the one opened here also ends the ownership.
  database->SetHandle(&tdb.Sess());
  EXPECT_FALSE(database->OwnsHandle());
}

TEST_F(QueryTest, HandleOfAnotherEngineIsRefused) {
  // A second engine, whose sessions the one behind tdb must not be mixed with.
  suite::db::TempDatabase other;
  auto* second = new TDatabase(&owner);
  second->SetDatabaseName("Outra");
  try {
    second->SetHandle(&other.Sess());
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Database handle owned by a different session");
  }
  EXPECT_FALSE(second->Connected());
  // release() gives up the pointer and SetHandle does not take it over, so keep picks it up again
  // below.
  second->SetHandle(tdb.Open().release());  // same engine: taken
  EXPECT_TRUE(second->Connected());
  std::unique_ptr<sql::Session> keep(second->Handle());
  // Detached before keep goes out of scope and destroys the session; otherwise second would be
  // left holding a dead one.
  second->SetHandle(nullptr);
}

TEST_F(QueryTest, TransactionsFollowTheServer) {
  EXPECT_FALSE(database->InTransaction());
  database->StartTransaction();
  EXPECT_TRUE(database->InTransaction());
  // Transactions do not nest: a second start is an error.
  EXPECT_THROW(database->StartTransaction(), EDatabaseError);
  // The transaction is ended by the server-side block and not through the database object, so
  // InTransaction cannot rely on a flag set by StartTransaction.
  TQuery* block = NewQuery("BEGIN UPDATE ITEM SET NOME = 'X' WHERE ID = 1; COMMIT; END;");
  block->ExecSQL();
  EXPECT_FALSE(database->InTransaction());  // the block's COMMIT ended it
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 1"), "X");
  database->Commit();  // nothing open: nothing happens
  database->StartTransaction();
  TQuery* upd = NewQuery("UPDATE ITEM SET NOME = 'Y' WHERE ID = 1");
  upd->ExecSQL();
  database->Rollback();
  // The rollback undoes 'Y' only; 'X' was committed inside the block.
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 1"), "X");
}
