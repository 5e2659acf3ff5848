// Second family: its own session beside the host's, generated update statements,
// error-counting apply, type mapping.
#include <utility>
#include <vector>

#include "tests/platform/data/data_fixture.h"

namespace {

// The tests here run on conn, a connection apart from the inherited database. The constructor only
// stores its parameters and opens nothing, so the first query opened through NewFD does the
// connecting. Set-up statements go through tdb's own session.
class FDTest : public DbTest {
 protected:
  FDTest() {
    conn = new TFDConnection(&owner);
    conn->Params()->SetDriverID("Ora");
    conn->Params()->SetUserName("KORVA");
    conn->Params()->SetPassword("secret");
    conn->Params()->SetValues("DEFAULT COMPANY", "1");
  }
  TFDQuery* NewFD(const std::string& text) {
    auto* q = new TFDQuery(&owner);
    q->SetConnection(conn);
    q->SQL()->SetText(text);
    return q;
  }
  TFDConnection* conn = nullptr;
};

}  // namespace

TEST_F(FDTest, ConnectsOnItsOwnSessionAndRunsAfterConnect) {
  int connects = 0;
  // Set before Open, because opening the query is what makes conn connect.
  conn->AfterConnect = [&](TObject*) { ++connects; };
  TFDQuery* q = NewFD("SELECT NOME FROM ITEM WHERE ID = :id");
  q->ParamByName("id")->SetValue(Variant(2));
  q->Open();
  EXPECT_EQ(connects, 1);
  EXPECT_NE(conn->Session(), &tdb.Sess());
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Bruno");
  EXPECT_EQ(q->ParamByName("id")->DataType(), ftInteger);  // typed by its value
  // The transaction belongs to conn's own session, so the host's database must not report one.
  conn->StartTransaction();
  conn->ExecSQL("UPDATE ITEM SET NOME = 'Z' WHERE ID = 2");
  EXPECT_TRUE(conn->InTransaction());
  EXPECT_FALSE(database->InTransaction());
  conn->Rollback();
  // Closing the connection has to close the query still open on it.
  conn->Close();
  EXPECT_FALSE(q->Active());
}

TEST_F(FDTest, SecondFamilyTypeMapping) {
  // Created and filled through the host's session but read through conn, so the test also relies
  // on the inserted row being visible to another session.
  tdb.Sess().ExecuteDirect(
      "CREATE TABLE TIPOS (N2 NUMBER(2), N4 NUMBER(4), N8 NUMBER(8), N12 NUMBER(12), "
      "N12_2 NUMBER(12,2), N NUMBER, V VARCHAR2(5), D DATE, M CLOB)");
  tdb.Sess().ExecuteDirect("INSERT INTO TIPOS VALUES (1, 2, 3, 4, 5.5, 6.25, 'v', SYSDATE, 'm')");
  TFDQuery* q = NewFD("SELECT * FROM TIPOS");
  q->Open();
  struct Case {
    const char* field;
    const char* cls;
  };
  // Without decimals the precision picks the class: 2, 4, 8 and 12 digits give four different
  // ones. A scale, as in NUMBER(12,2), or a bare NUMBER gives a float field.
  const Case cases[] = {{"N2", "TShortintField"}, {"N4", "TSmallintField"},    {"N8", "TIntegerField"},
                        {"N12", "TBCDField"},     {"N12_2", "TFloatField"},    {"N", "TFloatField"},
                        {"V", "TStringField"},    {"D", "TSQLTimeStampField"}, {"M", "TMemoField"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(q->FieldByName(c.field)->ClassName(), c.cls);
  }
  EXPECT_EQ(q->FieldByName("N8")->AsInteger(), 3);
  EXPECT_DOUBLE_EQ(q->FieldByName("N12_2")->AsFloat(), 5.5);
}

TEST_F(FDTest, GeneratedStatementsFollowProviderFlags) {
  TFDQuery* q = NewFD("SELECT I.ID, I.NOME, I.VALOR, 'x' EXTRA FROM ITEM I ORDER BY I.ID");
  // The SELECT uses an alias and a literal column, so the table to write is named outright.
  q->UpdateOptions.UpdateTableName = "ITEM";
  q->SetCachedUpdates(true);
  q->Open();
  // As the second-family windows do: the key in update, where and key; joined columns out.
  for (TField* f : q->Fields()->List()) f->SetProviderFlags(f->ProviderFlags() & ~pfInWhere);
  // The loop above took pfInWhere from every field, so giving it back here leaves ID alone in the
  // WHERE of updates and deletes.
  q->FieldByName("ID")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
  // EXTRA is a literal and no column of ITEM; without flags it stays out of the generated
  // statements.
  q->FieldByName("EXTRA")->SetProviderFlags(0);
  q->First();
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Ana B");
  q->Post();
  q->Append();
  q->FieldByName("ID")->SetAsInteger(8);
  q->FieldByName("NOME")->SetAsString("Hugo");
  q->Post();
  q->Locate("ID", 3);
  q->Delete();
  // The result is the number of failed rows. One update, one insert and one delete were pending.
  EXPECT_EQ(q->ApplyUpdates(0), 0);
  q->CommitUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 1"), "Ana B");
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 8"), "Hugo");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM WHERE ID = 3"), "0");
  q->Locate("ID", 2);
  q->Edit();
  q->FieldByName("VALOR")->SetAsFloat(1);
  // Only the changed field enters SET. New values are numbered N0, N1 and so on, values of the
  // WHERE O0 onwards, each series from zero. The text is read while the row is still in edit.
  EXPECT_EQ(q->GeneratedSQL(ukModify), "UPDATE ITEM SET VALOR = :N0 WHERE ID = :O0");
  q->Cancel();
}

TEST_F(FDTest, RowsOfOneStatementAndOfAnotherApplyWithTheirOwnValues) {
  // Inserts with a name share one statement, the one without another: each row binds
  // its own values whichever statement it takes.
  TFDQuery* q = NewFD("SELECT ID, NOME FROM ITEM WHERE 1 = 0");
  q->UpdateOptions.UpdateTableName = "ITEM";
  q->SetCachedUpdates(true);
  q->Open();
  // Names and nulls alternate so that the statement changes from row to row. A value left over
  // from the previous use of a statement would show up in the wrong row.
  const std::vector<std::pair<int, Variant>> rows = {
      {20, "Vinte"}, {21, Null}, {22, "Vinte e dois"}, {23, Null}};
  for (const auto& [id, nome] : rows) {
    q->Append();
    q->FieldByName("ID")->SetAsInteger(id);
    q->FieldByName("NOME")->SetValue(nome);
    q->Post();
  }
  EXPECT_EQ(q->ApplyUpdates(0), 0);
  q->CommitUpdates();
  // NVL writes a null name as '-', and the inner ORDER BY fixes the order in which the pairs are
  // joined.
  EXPECT_EQ(
      Scalar("SELECT WM_CONCAT(ID || '=' || NVL(NOME, '-')) FROM (SELECT ID, NOME FROM ITEM WHERE ID >= 20 "
             "ORDER BY ID)"),
      "20=Vinte,21=-,22=Vinte e dois,23=-");
}

TEST_F(FDTest, FailedRowsAreCountedAndTheOwnTransactionRolledBack) {
  TFDQuery* q = NewFD("SELECT ID, NOME FROM ITEM");
  q->SetCachedUpdates(true);
  q->Open();
  // No UpdateTableName is given here, so ITEM has to be found from the SELECT itself.
  q->FieldByName("ID")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
  q->FieldByName("NOME")->SetProviderFlags(pfInUpdate);
  // ID 2 already exists and breaks the key. It stands between two good rows to show what happens
  // to the one before and the one after.
  for (int id : {20, 2, 21}) {
    q->Append();
    q->FieldByName("ID")->SetAsInteger(id);
    q->Post();
  }
  EXPECT_EQ(q->ApplyUpdates(0), 1);  // stops at the first failure, rolls back
  // Row 20 had gone in before row 2 failed; the rollback takes it out again, leaving the 3
  // original rows.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM"), "3");
  EXPECT_EQ(q->LastApplyErrors().size(), 1u);
  EXPECT_TRUE(q->UpdatesPending());
  // Row 2 fails again and is counted, while 20 and 21 are written: 3 + 2 = 5.
  EXPECT_EQ(q->ApplyUpdates(-1), 1);  // no limit: the good rows are written
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM"), "5");
  q->CommitUpdates();  // forgets the failed row
  EXPECT_FALSE(q->UpdatesPending());
}

TEST_F(FDTest, WithoutCachedUpdatesPostWritesAtOnce) {
  TFDQuery* q = NewFD("SELECT ID, NOME FROM ITEM ORDER BY ID");
  q->Open();
  q->FieldByName("ID")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Direto");
  q->Post();
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 1"), "Direto");
  // Deleted behind the query's back: q still lists row 2, and Next moves onto it.
  tdb.Sess().ExecuteDirect("DELETE FROM ITEM WHERE ID = 2");
  q->Next();
  EXPECT_THROW(q->Delete(), EDatabaseError);  // the row is gone: 0 rows deleted
  // A delete that fails must leave the row in the list, so all 3 remain.
  EXPECT_EQ(q->RecordCount(), 3);
}

TEST_F(FDTest, QueryOutlivesItsConnection) {
  TFDQuery* q = NewFD("SELECT ID FROM ITEM");
  q->Open();
  // The connection goes first, so it has to close the query and clear its Connection; otherwise
  // the query would keep a dangling pointer.
  delete conn;
  conn = nullptr;
  EXPECT_FALSE(q->Active());
  EXPECT_EQ(q->Connection(), nullptr);
  EXPECT_THROW(q->Open(), EDatabaseError);
}
