// Two users on one row: a save of a record someone else changed or deleted since it was
// read is refused and the other's save kept, in both families; what the session's own
// transaction changed, and a row saved again by its own window, still save.
#include <functional>
#include <string>
#include <vector>

#include "platform/data/statement_internal.h"
#include "tests/platform/data/data_fixture.h"

namespace {

const std::string kChanged = "O registro foi alterado por outro usuário desde que foi aberto. Abra-o novamente.";
const std::string kDeleted = "O registro foi excluído por outro usuário desde que foi aberto.";

// The message of what the call raised ("" when it raised nothing).
std::string Raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const EDatabaseError& e) {
    return e.Message;
  }
  return "";
}

class ConcurrentSaveTest : public DbTest {
 protected:
  // What another user's program commits on its own session.
  void Other(const std::string& statement) {
    auto s = tdb.Open();
    s->ExecuteDirect(statement);
  }
  // ITEM with cached updates; the update object writes NOME, VALOR and DATA.
  TQuery* Items(const char* modify = "UPDATE /*PRG #1*/ ITEM SET NOME = :NOME, VALOR = :VALOR, DATA = :DATA\n"
                                     " WHERE ID = :OLD_ID",
                const char* del = "DELETE /*PRG #1*/ FROM ITEM WHERE ID = :OLD_ID", bool cached = true) {
    TQuery* q = NewQuery("SELECT ID, NOME, VALOR, DATA FROM ITEM ORDER BY ID");
    q->SetName("MainTable");
    auto* upd = new TUpdateSQL(&owner);
    upd->ModifySQL()->SetText(modify);
    upd->InsertSQL()->SetText("INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)");
    upd->DeleteSQL()->SetText(del);
    q->SetCachedUpdates(cached);
    q->SetUpdateObject(upd);
    q->Open();
    return q;
  }
  void Rename(TQuery* q, int id, const std::string& nome) {
    ASSERT_TRUE(q->Locate("ID", id));
    q->Edit();
    q->FieldByName("NOME")->SetAsString(nome);
    q->Post();
  }
  TFDQuery* FDItems() {
    if (!conn) {
      conn = new TFDConnection(&owner);
      conn->Params()->SetUserName("KORVA");
    }
    auto* q = new TFDQuery(&owner);
    q->SetConnection(conn);
    q->SQL()->SetText("SELECT ID, NOME, VALOR, DATA FROM ITEM ORDER BY ID");
    q->SetCachedUpdates(true);
    q->Open();
    q->FieldByName("ID")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    return q;
  }
  TFDConnection* conn = nullptr;
};

}  // namespace

// A change another user committed after the read, to a column the save writes: the save
// is refused in its transaction and the other's value stays; once reopened it saves.
TEST_F(ConcurrentSaveTest, StaleModifyIsRefusedAndTheFirstSaveKept) {
  struct Case {
    const char* other;  // what the other user saved on row 2 (read as 'Bruno', 20, NULL)
    const char* kept;   // what row 2 holds after the refused save
  } cases[] = {
      {"UPDATE ITEM SET NOME = 'Bruna' WHERE ID = 2", "Bruna|20|"},
      {"UPDATE ITEM SET VALOR = 20.01 WHERE ID = 2", "Bruno|20.01|"},
      {"UPDATE ITEM SET VALOR = NULL WHERE ID = 2", "Bruno||"},
      {"UPDATE ITEM SET DATA = TO_DATE('03/02/2026', 'DD/MM/YYYY') WHERE ID = 2", "Bruno|20|03/02/2026"},
      {"UPDATE ITEM SET NOME = NULL WHERE ID = 2", "|20|"},
  };
  const char* row2 = "SELECT NOME || '|' || VALOR || '|' || TO_CHAR(DATA, 'DD/MM/YYYY') FROM ITEM WHERE ID = 2";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    Other("UPDATE ITEM SET NOME = 'Bruno', VALOR = 20, DATA = NULL WHERE ID = 2");
    TQuery* q = Items();
    Rename(q, 2, "Segundo");
    Other(c.other);
    EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), kChanged);
    EXPECT_EQ(Scalar(row2), c.kept);
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_FALSE(database->InTransaction());
    // reopened, the record is the one the other saved, and saves
    q->CancelUpdates();
    q->Close();
    q->Open();
    Rename(q, 2, "Segundo");
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 2"), "Segundo");
    delete q;
  }
}

// Only the columns the save writes count: another user's change to a column it leaves
// alone is kept, and the save goes through.
TEST_F(ConcurrentSaveTest, ChangeToAColumnTheSaveDoesNotWriteIsKept) {
  TQuery* q = Items("UPDATE ITEM SET NOME = :NOME WHERE ID = :OLD_ID");
  Rename(q, 1, "Primeira");
  Other("UPDATE ITEM SET VALOR = 99 WHERE ID = 1");
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT NOME || '|' || VALOR FROM ITEM WHERE ID = 1"), "Primeira|99");
}

// A column that already holds what the save writes loses nothing (the window's own block
// wrote it on another connection first): the save goes through, in both families.
TEST_F(ConcurrentSaveTest, ColumnAlreadyHoldingTheSavedValueIsNoConflict) {
  TQuery* q = Items("UPDATE ITEM SET NOME = :NOME WHERE ID = :OLD_ID");
  Rename(q, 1, "Igual");
  Other("UPDATE ITEM SET NOME = 'Igual' WHERE ID = 1");
  EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), "");
  q->CommitUpdates();
  TFDQuery* r = FDItems();
  ASSERT_TRUE(r->Locate("ID", 2));
  r->Edit();
  r->FieldByName("NOME")->SetAsString("Mesmo");
  r->Post();
  Other("UPDATE ITEM SET NOME = 'Mesmo' WHERE ID = 2");
  EXPECT_EQ(r->ApplyUpdates(0), 0);
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID IN (1, 2) ORDER BY ID"), "Igual");
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 2"), "Mesmo");
}

// A delete of a row someone else changed, or deleted, is refused the same way.
TEST_F(ConcurrentSaveTest, StaleDeleteIsRefused) {
  struct Case {
    const char* other;
    const std::string& message;
    const char* count;  // rows with ID 3 afterwards
  } cases[] = {
      {"UPDATE ITEM SET VALOR = 5 WHERE ID = 3", kChanged, "1"},
      {"DELETE FROM ITEM WHERE ID = 3", kDeleted, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    TQuery* q = Items();
    ASSERT_TRUE(q->Locate("ID", 3));
    q->Delete();
    Other(c.other);
    EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), c.message);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM WHERE ID = 3"), c.count);
    delete q;
  }
  // a delete compares what the modify statement writes: an edit that an empty modify
  // statement never wrote, and another user's change of a column it does not write, go
  // with the row
  {
    TQuery* q = Items("", "DELETE FROM ITEM WHERE ID = :OLD_ID");
    Rename(q, 2, "Nunca gravado");
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 2"), "Bruno");
    q->Delete();
    EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), "");
    q->CommitUpdates();
    delete q;
    Other("INSERT INTO ITEM (ID, NOME, VALOR) VALUES (4, 'Quarta', 40)");
    q = Items("UPDATE ITEM SET NOME = :NOME WHERE ID = :OLD_ID");
    ASSERT_TRUE(q->Locate("ID", 4));
    q->Delete();
    Other("UPDATE ITEM SET VALOR = 7 WHERE ID = 4");
    EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), "");
    q->CommitUpdates();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM WHERE ID IN (2, 4)"), "0");
    delete q;
  }
  // a modify of a row someone else deleted
  TQuery* q = Items();
  Rename(q, 1, "Primeira");
  Other("DELETE FROM ITEM WHERE ID = 1");
  EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), kDeleted);
}

// Values as the store keeps them (whole numbers, decimals, dates, NULLs, empty text) match
// what the dataset read: a window saves its own rows, again and again, without refusal.
TEST_F(ConcurrentSaveTest, OwnRowsSaveAgainAndAgain) {
  TQuery* q = Items();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (int id : {1, 2, 3}) Rename(q, id, "Nome " + std::to_string(id) + "." + std::to_string(round));
    ASSERT_TRUE(q->Locate("ID", 3));
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(round == 0 ? 7.0 : 0.1 + 0.2 * round);
    q->FieldByName("DATA")->SetAsDateTime(EncodeDate(2026, 3, 1) + EncodeTime(9, 30, 15, 0));
    q->Post();
    ASSERT_TRUE(q->Locate("ID", 2));
    q->Edit();
    q->FieldByName("NOME")->SetAsString("");  // stored as NULL
    q->Post();
    EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), "");
    q->CommitUpdates();
  }
  EXPECT_EQ(Scalar("SELECT NVL(NOME, '-') FROM ITEM WHERE ID = 2"), "-");
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 3"), "Nome 3.2");
}

// A row posted here holds what its insert wrote (the insert writes ID and NOME only, the
// fields show a VALOR too): it is changed and deleted again without refusal.
TEST_F(ConcurrentSaveTest, RowsPostedHereSaveAgain) {
  TQuery* q = Items();
  q->Append();
  q->FieldByName("ID")->SetAsInteger(9);
  q->FieldByName("NOME")->SetAsString("Nova");
  q->FieldByName("VALOR")->SetAsFloat(5);
  q->Post();
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT NOME || '|' || NVL(TO_CHAR(VALOR), '-') FROM ITEM WHERE ID = 9"), "Nova|-");
  Rename(q, 9, "Nova revista");
  EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), "");
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT NOME || '|' || VALOR FROM ITEM WHERE ID = 9"), "Nova revista|5");
  ASSERT_TRUE(q->Locate("ID", 9));
  q->Delete();
  EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), "");
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ITEM WHERE ID = 9"), "0");
}

// What the session's own earlier statements changed in the same transaction is no one
// else's change: a save after them goes through. Another user's commit before the
// transaction still counts.
TEST_F(ConcurrentSaveTest, OwnTransactionChangesAreNotRefused) {
  TQuery* q = Items();
  database->StartTransaction();
  database->Execute("UPDATE ITEM SET NOME = 'Pela própria sessão', VALOR = 1 WHERE ID = 1");
  Rename(q, 1, "Da janela");
  EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), "");
  database->Commit();
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT NOME || '|' || VALOR FROM ITEM WHERE ID = 1"), "Da janela|10.5");

  // a row the own transaction inserted, read and saved before the commit
  database->StartTransaction();
  database->Execute("INSERT INTO ITEM (ID, NOME) VALUES (9, 'Novo')");
  q->Close();
  q->Open();
  database->Execute("UPDATE ITEM SET NOME = 'Novo outra vez' WHERE ID = 9");
  Rename(q, 9, "Nove");
  EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), "");
  database->Commit();
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 9"), "Nove");

  // another user's commit, then the own transaction's write: refused, and rolled back
  // by the caller
  Rename(q, 2, "Segundo");
  Other("UPDATE ITEM SET NOME = 'Bruna' WHERE ID = 2");
  database->StartTransaction();
  database->Execute("UPDATE ITEM SET NOME = 'Também' WHERE ID = 2");
  EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), kChanged);
  database->Rollback();
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 2"), "Bruna");
}

// A column the query computes (here NVL of a NULL) is not compared with the table: the
// window saves its row; a plain column still is.
TEST_F(ConcurrentSaveTest, ComputedColumnsAreNotCompared) {
  TQuery* q = NewQuery("SELECT * FROM (SELECT ID, NVL(NOME, 'sem nome') NOME, NVL(VALOR, 0) VALOR, DATA FROM ITEM)");
  auto* upd = new TUpdateSQL(&owner);
  upd->ModifySQL()->SetText("UPDATE ITEM SET NOME = :NOME, VALOR = :VALOR, DATA = :DATA WHERE ID = :OLD_ID");
  q->SetCachedUpdates(true);
  q->SetUpdateObject(upd);
  q->Open();
  ASSERT_TRUE(q->Locate("ID", 3));  // NOME 'Carla', VALOR NULL
  q->Edit();
  q->FieldByName("DATA")->SetAsDateTime(EncodeDate(2026, 4, 1));
  q->Post();
  EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), "");
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT NOME || '|' || VALOR FROM ITEM WHERE ID = 3"), "Carla|0");
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Carla Maria");
  q->Post();
  Other("UPDATE ITEM SET DATA = NULL WHERE ID = 3");
  EXPECT_EQ(Raised([&] { q->ApplyUpdates(); }), kChanged);
}

// Without cached updates a post writes at once, with the same check.
TEST_F(ConcurrentSaveTest, PostThatWritesAtOnceIsCheckedToo) {
  TQuery* q = Items("UPDATE ITEM SET NOME = :NOME WHERE ID = :OLD_ID", "DELETE FROM ITEM WHERE ID = :OLD_ID",
                    false);
  ASSERT_TRUE(q->Locate("ID", 1));
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Primeira");
  Other("UPDATE ITEM SET NOME = 'Outra' WHERE ID = 1");
  EXPECT_EQ(Raised([&] { q->Post(); }), kChanged);
  EXPECT_EQ(q->State(), dsEdit);
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 1"), "Outra");
}

// The second family: a stale row fails on its own (counted, kept pending) while the
// others are written; its generated statements stay as they were.
TEST_F(ConcurrentSaveTest, SecondFamilyRefusesStaleRows) {
  TFDQuery* q = FDItems();
  ASSERT_TRUE(q->Locate("ID", 1));
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Primeira");
  q->Post();
  ASSERT_TRUE(q->Locate("ID", 2));
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Segundo");
  q->Post();
  ASSERT_TRUE(q->Locate("ID", 3));
  q->Delete();
  EXPECT_EQ(q->GeneratedSQL(ukDelete), "DELETE FROM ITEM WHERE ID = :O0");
  Other("UPDATE ITEM SET NOME = 'Bruna' WHERE ID = 2");
  Other("UPDATE ITEM SET NOME = 'Carolina' WHERE ID = 3");
  Other("UPDATE ITEM SET VALOR = 11 WHERE ID = 1");  // a column the save does not set
  EXPECT_EQ(q->ApplyUpdates(-1), 2);
  EXPECT_EQ(q->LastApplyErrors(), (std::vector<std::string>{kChanged, kChanged}));
  EXPECT_EQ(Scalar("SELECT WM_CONCAT(ID || '=' || NOME || '/' || VALOR) FROM (SELECT * FROM ITEM ORDER BY ID)"),
            "1=Primeira/11,2=Bruna/20,3=Carolina/");
  EXPECT_TRUE(q->UpdatesPending());
  q->CommitUpdates();

  // a row someone else deleted; then the own rows save again
  TFDQuery* r = FDItems();
  ASSERT_TRUE(r->Locate("ID", 2));
  r->Edit();
  r->FieldByName("VALOR")->SetAsFloat(20.5);
  r->Post();
  Other("DELETE FROM ITEM WHERE ID = 2");
  EXPECT_EQ(r->ApplyUpdates(0), 1);
  EXPECT_EQ(r->LastApplyErrors(), (std::vector<std::string>{kDeleted}));
  r->CancelUpdates();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(r->Locate("ID", 1));
    r->Edit();
    r->FieldByName("VALOR")->SetAsFloat(12.25 + round);
    r->FieldByName("DATA")->SetAsDateTime(EncodeDate(2026, 5, 2));
    r->Post();
    EXPECT_EQ(r->ApplyUpdates(0), 0) << (r->LastApplyErrors().empty() ? "" : r->LastApplyErrors()[0]);
    r->CommitUpdates();
  }
  EXPECT_EQ(Scalar("SELECT '' || VALOR FROM ITEM WHERE ID = 1"), "13.25");
}

// How the check reads a statement: its table (alias included), its condition and what it
// assigns; anything else is no row it can check.
TEST(WriteTarget, TableConditionAndAssignments) {
  struct Case {
    std::string text, table, where, sets;  // sets: "COL=expr;..."
  } cases[] = {
      {"UPDATE /*PRG #7314*/ KORVA_VEN.ORDEM_VENDA SET\n  DESCRICAO = :DESCRICAO, TOTAL = NVL(:A, 0) + F(:B, :C)\n"
       " WHERE ID_ORDEM_VENDA = :OLD_ID_ORDEM_VENDA",
       "KORVA_VEN.ORDEM_VENDA", "ID_ORDEM_VENDA = :OLD_ID_ORDEM_VENDA", "DESCRICAO=:DESCRICAO;TOTAL=NVL(:A, 0) + F(:B, :C)"},
      {"update item i set i.nome = 'a,b' -- where x\n, valor = (select max(v) from t where t.id = i.id) where i.id = :old_id",
       "item i", "i.id = :old_id", "I.NOME='a,b';VALOR=(select max(v) from t where t.id = i.id)"},
      {"DELETE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = :OLD_ID_INVOICE AND X = 'WHERE'", "KORVA_VEN.INVOICE",
       "ID_INVOICE = :OLD_ID_INVOICE AND X = 'WHERE'", ""},
      {"delete item where id = :old_id returning nome into :n", "item", "id = :old_id", ""},
      {"UPDATE \"Tab\" SET \"Col\" = :c", "\"Tab\"", "", "\"Col\"=:c"},
      {"BEGIN UPDATE ITEM SET NOME = :NOME WHERE ID = :OLD_ID; END;", "", "", ""},
      {"INSERT INTO ITEM (ID) VALUES (:ID)", "", "", ""},
      {"/* inserido para permitir alterar */", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    data_detail::WriteTarget w = data_detail::ParseWriteTarget(c.text);
    EXPECT_EQ(w.table, c.table);
    EXPECT_EQ(w.where, c.where);
    std::string sets;
    for (const auto& [col, expr] : w.sets) sets += (sets.empty() ? "" : ";") + col + "=" + expr;
    EXPECT_EQ(sets, c.sets);
  }
  EXPECT_EQ(data_detail::SoleBind(" :OLD_ID "), "OLD_ID");
  EXPECT_EQ(data_detail::SoleBind(":A + 1"), "");
  EXPECT_EQ(data_detail::ColumnPart("I.NOME"), "NOME");
  EXPECT_EQ(data_detail::ColumnPart("\"T\".\"Col\""), "Col");
}

// What a query's lists compute, at any depth, and what they read as it is.
TEST(WriteTarget, ComputedColumnsOfAQuery) {
  const std::string text =
      "SELECT /*PROG# 1*/ * FROM (SELECT DISTINCT O.ID, O.DESCRICAO, O.TIPO AS TIPO, NVL(O.DARA, '08') DARA,\n"
      "  DECODE(P.V, 1, NVL(O.PRE, 'P'), O.PRE) PRE, E.NOME NOME_EMPRESA, O.VALOR + 1 AS VALOR,\n"
      "  (SELECT COUNT(1) FROM INVOICE I WHERE I.ID = O.ID) QTD, 'x' FIXO, O.OBS \"OBS\"\n"
      "  FROM ORDEM O, EMPRESA E, PARAM P WHERE E.ID = O.EMPRESA) X ORDER BY ID";
  EXPECT_EQ(data_detail::ComputedColumns(text),
            (std::vector<std::string>{"DARA", "PRE", "NOME_EMPRESA", "VALOR", "QTD", "FIXO"}));
  EXPECT_TRUE(data_detail::ComputedColumns("SELECT ID, NOME, VALOR, DATA FROM ITEM ORDER BY ID").empty());
}

// Values as read against values as stored.
TEST(SameAsRead, NullsNumbersDatesAndText) {
  sql::ColumnInfo number, scale2, text, fixed, date;
  number.Type = scale2.Type = sql::DataType::Number;
  scale2.Scale = 2;
  text.Type = sql::DataType::Varchar;
  fixed.Type = sql::DataType::Char;
  date.Type = sql::DataType::Date;
  const TDateTime day = EncodeDate(2026, 2, 1) + EncodeTime(10, 0, 0, 0);
  struct Case {
    Variant read, now;
    const sql::ColumnInfo& column;
    bool same;
  } cases[] = {
      {Null, Null, number, true},
      {Variant(), Null, number, true},
      {Variant(""), Null, text, true},
      {Null, 0, number, false},
      {"", "x", text, false},
      {20.0, int64_t{20}, number, true},
      {20.0, 20.01, number, false},
      {0.1 + 0.2, 0.3, number, true},
      {10.555, 10.56, scale2, true},
      {10.55, 10.56, scale2, false},
      {1e15, 1e15 + 1, number, false},
      {Variant::FromCurrency(12.5), 12.5, number, true},
      {Variant::FromDate(day), Variant::FromDate(day + 0.2 / 86400), date, true},
      {Variant::FromDate(day), Variant::FromDate(day + 1.0 / 86400), date, false},
      {Variant::FromDate(day), Variant::FromDate(day + 1), date, false},
      {true, int64_t{1}, number, true},
      {false, int64_t{1}, number, false},
      {"ab", "ab ", text, false},
      {"ab", "ab ", fixed, true},
      {"Ana", "ANA", text, false},
      {"7", int64_t{7}, number, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VarToStr(c.read) + " / " + VarToStr(c.now));
    EXPECT_EQ(data_detail::SameAsRead(c.read, c.now, c.column), c.same);
  }
}
