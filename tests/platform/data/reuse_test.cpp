// What the data layer keeps from one open or apply to the next (row storage, field
// lookups, update statements and their bindings) never shows through.
#include "tests/platform/data/data_fixture.h"

namespace {

class ReuseTest : public DbTest {
 protected:
  TQuery* Cached(TQuery* q, const std::string& insert, const std::string& modify = "",
                 const std::string& del = "") {
    auto* upd = new TUpdateSQL(&owner);
    upd->InsertSQL()->SetText(insert);
    upd->ModifySQL()->SetText(modify);
    upd->DeleteSQL()->SetText(del);
    q->SetCachedUpdates(true);
    q->SetUpdateObject(upd);
    return q;
  }
  void Append(TDataSet* q, int id, const Variant& nome) {
    q->Append();
    q->FieldByName("ID")->SetAsInteger(id);
    q->FieldByName("NOME")->SetValue(nome);
    q->Post();
  }
};

}  // namespace

TEST_F(ReuseTest, ReopenShowsOnlyTheNewRows) {
  TQuery* q =
      Cached(NewQuery("SELECT ID, NOME, VALOR FROM ITEM ORDER BY ID"), "INSERT INTO ITEM (ID) VALUES (:ID)");
  q->Open();
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Mudou");
  q->Post();
  Append(q, 9, "Nove");
  ASSERT_TRUE(q->UpdatesPending());
  q->Close();
  tdb.Run("DELETE FROM ITEM WHERE ID = 2;\nUPDATE ITEM SET VALOR = NULL, NOME = 'Ana Maria' WHERE ID = 1;\n");
  q->Open();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(Join(Column(q, "ID")), "1 3");
  EXPECT_EQ(Join(Column(q, "NOME")), "Ana Maria Carla");
  EXPECT_TRUE(q->FieldByName("VALOR")->IsNull());
  EXPECT_TRUE(q->FieldByName("NOME")->OldValue() == Variant("Ana Maria"));
  EXPECT_EQ(q->UpdateStatus(), usUnmodified);

  // Fewer columns, more rows: nothing of the earlier rows is left over.
  q->Close();
  q->SQL()->SetText("SELECT NOME FROM ITEM UNION ALL SELECT 'extra' FROM DUAL ORDER BY 1");
  q->Open();
  EXPECT_EQ(q->FieldCount(), 1);
  EXPECT_EQ(Join(Column(q, "NOME")), "Ana Maria Carla extra");
}

TEST_F(ReuseTest, BookmarkOfAnEarlierOpenIsNoLongerValid) {
  TQuery* q = NewQuery("SELECT ID FROM ITEM ORDER BY ID");
  q->SetName("Q");
  q->Open();
  q->Next();
  TBookmark b = q->GetBookmark();
  ASSERT_TRUE(q->BookmarkValid(b));
  TBookmark other = (q->Last(), q->GetBookmark());
  q->Close();
  q->Open();  // the same storage holds the new rows
  EXPECT_FALSE(q->BookmarkValid(b));
  EXPECT_EQ(q->CompareBookmarks(b, other), 0) << "both gone";
  try {
    q->GotoBookmark(b);
    FAIL() << "went to a row of the earlier open";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Q: Record not found");
  }
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 1);
}

TEST_F(ReuseTest, FieldNamesFoundAfterRenamesMovesAndRemovals) {
  TQuery* q = NewQuery("SELECT ID, NOME, VALOR FROM ITEM ORDER BY ID");
  q->Open();
  EXPECT_EQ(q->FieldByName("nome")->FieldName(), "NOME");
  q->FieldByName("NOME")->SetFieldName("Apelido");
  EXPECT_EQ(q->FindField("NOME"), nullptr);
  EXPECT_EQ(q->FieldByName("APELIDO")->AsString(), "Ana");
  q->FieldByName("VALOR")->SetIndex(0);
  EXPECT_EQ(q->FieldByName("valor")->AsFloat(), 10.5);
  EXPECT_EQ(q->Fields()->Fields(0)->FieldName(), "VALOR");
  delete q->FieldByName("ID");
  EXPECT_EQ(q->FindField("ID"), nullptr);
  EXPECT_EQ(q->FieldCount(), 2);
}

TEST_F(ReuseTest, EachOpenMakesItsFieldsFromTheColumnsAsTheServerGivesThem) {
  TQuery* q = NewQuery("SELECT ID, NOME, NOME FROM ITEM ORDER BY ID");
  auto names = [&] {
    std::string out;
    for (int i = 0; i < q->FieldCount(); ++i)
      out += q->Fields()->Fields(i)->FieldName() + ":" + q->Fields()->Fields(i)->ClassName() + " ";
    return out;
  };
  q->Open();
  EXPECT_EQ(names(), "ID:TFloatField NOME:TStringField NOME_1:TStringField ");
  q->FieldByName("NOME")->SetFieldName("APELIDO");  // a field of that open only
  q->Close();
  q->Open();
  EXPECT_EQ(names(), "ID:TFloatField NOME:TStringField NOME_1:TStringField ");
  EXPECT_EQ(q->FieldByName("NOME_1")->AsString(), "Ana");
  q->Close();
  q->SQL()->SetText("SELECT VALOR, ID AS NOME FROM ITEM ORDER BY ID");
  q->Open();
  EXPECT_EQ(names(), "VALOR:TFloatField NOME:TFloatField ");
  EXPECT_EQ(q->FieldByName("VALOR")->AsFloat(), 10.5);
}

TEST_F(ReuseTest, TextsWhoseColumnsTheServerTypesOrNotTakeTurns) {
  // A list the server types in full and one whose types only the rows tell, each opened
  // again and in turns: every open makes its fields as a first open of that text would.
  TQuery* q = NewQuery("");
  auto opened = [&](const char* text) {
    q->Close();
    q->SQL()->SetText(text);
    q->Open();
    std::string out;
    for (int i = 0; i < q->FieldCount(); ++i)
      out += q->Fields()->Fields(i)->FieldName() + ":" + q->Fields()->Fields(i)->ClassName() + "=" +
             q->Fields()->Fields(i)->AsString() + " ";
    return out;
  };
  const char* typed = "SELECT ID, NOME FROM ITEM WHERE ID = 1";
  const char* untyped = "SELECT ID, NULL AS NOME FROM ITEM WHERE ID = 1";
  for (const char* text : {typed, typed, untyped, untyped, typed, untyped}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(opened(text), text == typed ? "ID:TFloatField=1 NOME:TStringField=Ana "
                                          : "ID:TFloatField=1 NOME:TStringField= ");
    q->Close();
    q->Open();  // the same statement again
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), text == typed ? "Ana" : "");
  }
}

TEST_F(ReuseTest, EachAppliedRowBindsItsOwnValues) {
  // One statement for every insert: a row without a name must not take the last one's.
  TQuery* q = Cached(NewQuery("SELECT ID, NOME FROM ITEM WHERE 1 = 0"),
                     "INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)");
  q->Open();
  Append(q, 10, "Dez");
  Append(q, 11, Null);
  Append(q, 12, "Doze");
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT NVL(NOME, '-') FROM ITEM WHERE ID = 11"), "-");
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 12"), "Doze");

  // A changed statement (other parameters, in another order) runs from the next row on.
  q->UpdateObject()->InsertSQL()->SetText(
      "INSERT INTO ITEM (NOME, ID, VALOR) VALUES (UPPER(:NOME), :ID, :ID * 2)");
  Append(q, 13, "treze");
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT NOME || '/' || VALOR FROM ITEM WHERE ID = 13"), "TREZE/26");

  // The text edited on the update object's own query: its own text runs again.
  q->UpdateObject()->Query(ukInsert)->SQL()->SetText("INSERT INTO ITEM (ID) VALUES (:ID)");
  Append(q, 14, "catorze");
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(Scalar("SELECT NOME || '/' || VALOR FROM ITEM WHERE ID = 14"), "CATORZE/28");
}

TEST_F(ReuseTest, ParametersChangedBetweenExecutionsAreBoundAgain) {
  TQuery* q = NewQuery("UPDATE ITEM SET NOME = :NOME WHERE ID = :ID");
  q->ParamByName("NOME")->SetAsString("Um");
  q->ParamByName("ID")->SetAsInteger(1);
  q->ExecSQL();
  // The list rebuilt by hand in another order, one parameter missing: it binds as NULL.
  q->Params()->Clear();
  q->Params()->CreateParam(ftInteger, "ID", ptInput)->SetAsInteger(2);
  q->ExecSQL();
  EXPECT_EQ(q->RowsAffected(), 1);
  EXPECT_EQ(Scalar("SELECT NOME FROM ITEM WHERE ID = 1"), "Um");
  EXPECT_EQ(Scalar("SELECT NVL(NOME, '-') FROM ITEM WHERE ID = 2"), "-");
  // A parameter renamed to the missing one binds from then on.
  q->Params()->CreateParam(ftString, "OUTRO", ptInput)->SetAsString("Dois");
  q->ExecSQL();
  EXPECT_EQ(Scalar("SELECT NVL(NOME, '-') FROM ITEM WHERE ID = 2"), "-");
  q->Params()->ParamByName("OUTRO")->SetName("NOME");
  q->ExecSQL();
  EXPECT_EQ(Scalar("SELECT NVL(NOME, '-') FROM ITEM WHERE ID = 2"), "Dois");
}

TEST_F(ReuseTest, CancelUpdatesOfChangedRowsKeepsTheCursorAndTheFilter) {
  TQuery* q = Cached(NewQuery("SELECT ID, NOME FROM ITEM ORDER BY ID"), "", "SELECT 1 FROM DUAL");
  q->Open();
  q->Locate("ID", 2);
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Beto");
  q->Post();
  q->CancelUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(Join(Column(q, "NOME")), "Ana Bruno Carla");
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 2);
  EXPECT_TRUE(q->FieldByName("NOME")->OldValue() == Variant("Bruno"));

  // Filtered: the values read back are filtered again.
  q->SetFilter("NOME <> 'Carla'");
  q->SetFiltered(true);
  EXPECT_EQ(Join(Column(q, "NOME")), "Ana Bruno");
  q->Last();
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Carla");
  q->Post();
  q->CancelUpdates();
  EXPECT_EQ(Join(Column(q, "NOME")), "Ana Bruno");
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 2);
  q->SetFiltered(false);
  q->CancelUpdates();  // nothing pending: nothing changes
  EXPECT_EQ(q->RecordCount(), 3);
}

TEST_F(ReuseTest, PendingRowsApplyInTheOrderTheyChanged) {
  TQuery* q = Cached(NewQuery("SELECT ID, NOME FROM ITEM ORDER BY ID"), "INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)",
                     "UPDATE ITEM SET NOME = :NOME WHERE ID = :OLD_ID");
  std::vector<std::string> order;
  q->OnUpdateRecord = [&order](TDataSet* d, TUpdateKind, TUpdateAction& action) {
    order.push_back(d->FieldByName("ID")->AsString());
    action = uaApplied;
  };
  q->Open();
  // rows appended after one another, then rows changed from the last to the first
  Append(q, 10, "Dez");
  Append(q, 11, "Onze");
  for (int id : {3, 1}) {
    ASSERT_TRUE(q->Locate("ID", id));
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Novo");
    q->Post();
  }
  Append(q, 12, "Doze");
  q->ApplyUpdates();
  EXPECT_EQ(Join(order), "10 11 3 1 12");
}

TEST_F(ReuseTest, RowsReadTakeTheirFieldsTypesWhateverTheFieldsOrder) {
  // Each case opened twice: the second open reads into the storage of the first.
  struct Case {
    const char* what;
    std::vector<std::string> persistent;  // field names in their order; empty: default fields
    std::string types;                    // ID NOME VALOR DATA of each row, as type names
  };
  const std::string defaults =
      "Double UnicodeString Double Date / Double UnicodeString Double Null / Double UnicodeString Null Null";
  const std::string own =
      "Integer UnicodeString Currency Date / Integer UnicodeString Currency Null / Integer UnicodeString Null Null";
  const Case cases[] = {
      {"default fields", {}, defaults},
      {"persistent, in column order", {"ID", "NOME", "VALOR", "DATA"}, own},
      {"persistent, in another order", {"DATA", "VALOR", "ID", "NOME"}, own},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TComponent form(nullptr);
    TQuery* q = NewQuery("SELECT ID, NOME, VALOR, DATA FROM ITEM ORDER BY ID");
    for (const std::string& name : c.persistent) {
      TField* f = name == "ID"     ? static_cast<TField*>(new TIntegerField(&form))
                  : name == "NOME" ? static_cast<TField*>(new TStringField(&form))
                  : name == "VALOR" ? static_cast<TField*>(new TBCDField(&form))
                                    : static_cast<TField*>(new TDateField(&form));
      f->SetFieldName(name);
      f->SetDataSet(q);
    }
    for (int open = 0; open < 2; ++open) {
      q->Open();
      std::string types, values;
      for (q->First(); !q->Eof(); q->Next()) {
        for (const char* name : {"ID", "NOME", "VALOR", "DATA"}) {
          Variant v = q->FieldByName(name)->Value();
          types += (types.empty() || types.back() == ' ' ? "" : " ") + VarTypeName(v.VarType());
          values += (values.empty() ? "" : " ") + (v.IsNull() ? std::string("-") : v.AsString());
        }
        types += q->RecNo() < q->RecordCount() ? " /" : "";
        types += " ";
      }
      types.pop_back();
      EXPECT_EQ(types, c.types);
      EXPECT_EQ(values, "1 Ana 10,5 01/02/2026 2 Bruno 20 - 3 Carla - -");
      q->Last();
      EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Carla");
      EXPECT_TRUE(q->FieldByName("VALOR")->IsNull());
      q->First();
      EXPECT_DOUBLE_EQ(q->FieldByName("VALOR")->AsFloat(), 10.5);
      EXPECT_EQ(q->FieldByName("DATA")->AsDateTime(), EncodeDate(2026, 2, 1));
      q->Close();
    }
    delete q;
  }
}

TEST_F(ReuseTest, AnOpenFailingHalfWayLeavesNothingToTheNextOne) {
  TQuery* q = NewQuery("SELECT ID, NOME FROM ITEM ORDER BY ID");
  q->Open();
  q->Close();
  // The third row cannot be read: the open fails after two rows went to the storage.
  q->SQL()->SetText("SELECT ID, TO_NUMBER(CASE WHEN ID < 3 THEN '7' ELSE 'x' END) NOME FROM ITEM ORDER BY ID");
  EXPECT_ANY_THROW(q->Open());
  EXPECT_FALSE(q->Active());
  q->SQL()->SetText("SELECT ID, NOME FROM ITEM WHERE ID > 1 ORDER BY ID");
  q->Open();
  EXPECT_EQ(Join(Column(q, "ID")), "2 3");
  EXPECT_EQ(Join(Column(q, "NOME")), "Bruno Carla");
  q->Close();
  q->SQL()->SetText("SELECT ID, NOME FROM ITEM ORDER BY ID");
  q->Open();
  EXPECT_EQ(Join(Column(q, "NOME")), "Ana Bruno Carla");
}
