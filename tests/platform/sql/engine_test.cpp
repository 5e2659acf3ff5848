// Sessions, binds, transactions, column types and Oracle-style errors.
#include "platform/sql/engine.h"

#include <cmath>

#include "platform/sql/sql_fixture.h"

namespace {

// Runs SQL text through sessions of the engine and checks the rows, column descriptions and error
// messages that come back. EngineTest creates sales tables and a sequence, while ReferencesTest,
// further down, builds parents and children tied by foreign keys. Most tests go through the
// fixture's session s: a statement is prepared, bound, executed and fetched, in that order, or a
// fixture helper runs the text. Tests that need a second view of the same data open another
// session, since what one session has not committed must stay hidden from the other.
class EngineTest : public SqlTest {
 protected:
  // GoogleTest calls this before each test, so the base set-up comes first to have a session ready
  // for the script. ORDEM_VENDA is created before ITEM_ORDEM because the latter refers to it. That
  // reference has no name of its own, so errors show a generated SYS_C name, while the primary key
  // shows as PK_ORDEM_VENDA.
  void SetUp() override {
    SqlTest::SetUp();
    Script(R"(
CREATE TABLE KORVA_VEN.ORDEM_VENDA (
  NUMERO NUMBER(10) NOT NULL,
  CLIENTE VARCHAR2(60),
  VALOR NUMBER(12,2),
  EMISSAO DATE,
  OBS CLOB,
  CONSTRAINT PK_ORDEM_VENDA PRIMARY KEY (NUMERO)
);
CREATE TABLE KORVA_VEN.ITEM_ORDEM (
  NUMERO NUMBER(10) NOT NULL REFERENCES KORVA_VEN.ORDEM_VENDA (NUMERO),
  ITEM NUMBER(5) NOT NULL
);
CREATE SEQUENCE KORVA_VEN.SEQ_ORDEM START WITH 10;
)");
  }
};

TEST_F(EngineTest, SchemaQualifiedNamesFoldInAnyLetterCase) {
  // The names are written in lower case here and in upper or mixed case below, so a lookup that
  // compared letters exactly would miss the table.
  Exec("insert into korva_ven.ordem_venda (numero, cliente) values (1, 'A')");
  EXPECT_EQ(One("SELECT Cliente FROM KORVA_VEN.Ordem_Venda WHERE numero = 1"), "A");
  EXPECT_EQ(One("SELECT cliente FROM ordem_venda"), "A");  // unqualified: the one table of that name
  EXPECT_EQ(One("SELECT o.cliente FROM korva_ven.ordem_venda o"), "A");
  EXPECT_EQ(One("SELECT korva_ven.ordem_venda.cliente FROM korva_ven.ordem_venda"), "A");
}

// Each date format is split once and kept: the same format in another letter case, used again,
// and used after more formats than are kept, gives the same text.
TEST_F(EngineTest, DateFormatsGiveTheSameTextWhenUsedAgain) {
  // Day 5 and month 3 differ and the hour is past noon, so a swapped day and month or a 12-hour
  // clock would show in the text.
  const std::string d = "TO_DATE('05/03/2026 14:07:09', 'DD/MM/YYYY HH24:MI:SS')";
  const struct {
    const char* fmt;
    const char* text;
  } cases[] = {{"YYYY-MM-DD HH24:MI:SS", "2026-03-05 14:07:09"},
               {"yyyy-mm-dd hh24:mi:ss", "2026-03-05 14:07:09"},
               {"Dd\"/\"Mm\"/\"yyyy", "05/03/2026"},
               {"FMDD/MM/YYYY", "5/3/2026"},
               {"DD.MM.RR", "05.03.26"}};
  // The second round asks for the same formats after the 70 fillers of the first, so they have to
  // come out right when split again as well as when still kept.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases)
      EXPECT_EQ(One("SELECT TO_CHAR(" + d + ", '" + c.fmt + "') FROM DUAL"), c.text) << c.fmt;
    // The quoted digits make each format distinct and are copied to the output as they are: i = 7
    // gives the format DD"7" and the text 057.
    for (int i = 0; i < 70; ++i)  // more formats than are kept
      EXPECT_EQ(One("SELECT TO_CHAR(" + d + ", 'DD\"" + std::to_string(i) + "\"') FROM DUAL"),
                "05" + std::to_string(i));
  }
  // One format reads the text and another writes it, so parsing gets the lower-case form too.
  EXPECT_EQ(One("SELECT TO_CHAR(TO_DATE('2026-03-05', 'yyyy-mm-dd'), 'DD/MM/YYYY') FROM DUAL"), "05/03/2026");
}

TEST_F(EngineTest, NamedAndNumberedBindsAndParamNames) {
  auto st = s->Prepare(
      "INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE, VALOR) VALUES (:Numero, :cli, :numero * 2)");
  // :Numero and :numero are one parameter, as names ignore letter case, so three placeholders
  // count as two. The name reported is the first spelling met.
  ASSERT_EQ(st->ParamCount(), 2);
  EXPECT_EQ(st->ParamName(0), "Numero");
  EXPECT_EQ(st->ParamName(1), "cli");
  st->Bind("NUMERO", Variant(7));
  // Positions count from 0 in order of first appearance, so 1 is :cli.
  st->Bind(1, Variant("Cliente 7"));
  st->Execute();
  EXPECT_EQ(st->RowsAffected(), 1);
  auto q = s->Prepare("SELECT VALOR, CLIENTE FROM KORVA_VEN.ORDEM_VENDA WHERE NUMERO = :1");
  // The placeholder is written :1 but bound at position 0. The text 7 must still match the NUMBER
  // column holding 7.
  q->Bind(0, Variant("7"));  // a number bound as text
  q->Execute();
  ASSERT_TRUE(q->Fetch());
  EXPECT_EQ(q->Value(0).VarType(), varInt64);  // whole numbers come back as integers
  // The insert used :numero twice: 7 went to NUMERO and 7 * 2 = 14 to VALOR.
  EXPECT_EQ(q->Value(0).AsInteger(), 14);
  EXPECT_EQ(q->Value(1).AsString(), "Cliente 7");
  EXPECT_FALSE(q->Fetch());
}

// A reader keeping a NUMBER column as doubles gets each value as Value gives it, a whole
// number as its double; the other columns, and the columns not asked for, as Value gives them.
TEST_F(EngineTest, RowsReadWithNumbersAsDoubles) {
  Script(R"(
INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE, VALOR) VALUES (1, 'Um', 2.5);
INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE, VALOR) VALUES (2, 'Dois', 3);
INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE, VALOR) VALUES (3, NULL, NULL);
INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE, VALOR) VALUES (4, '5', -0.75);
)");
  // The last column multiplies by zero on purpose: -0.75 * 0 is negative zero in floating point,
  // and the loop below checks that the sign does not reach the caller. In the same row CLIENTE
  // holds the text 5, which looks like a number but has to stay text.
  auto q = s->Prepare("SELECT NUMERO, VALOR, CLIENTE, VALOR * 0 ZERO FROM KORVA_VEN.ORDEM_VENDA ORDER BY NUMERO");
  // One flag per column in select order. NUMERO is left out, while CLIENTE is flagged although it
  // is text, to show that the flag changes numbers only.
  const uint8_t asDouble[] = {0, 1, 1, 1};
  q->Execute();
  int rows = 0;
  while (q->Fetch()) {
    Variant row[4];
    q->ReadRow(row, 4, asDouble);
    SCOPED_TRACE(rows);
    EXPECT_EQ(row[0].VarType(), q->Value(0).VarType());  // not asked for: as it comes
    EXPECT_EQ(row[0].AsInteger(), q->Value(0).AsInteger());
    for (int c = 1; c < 4; ++c) {
      // Value is read from the same fetched row after ReadRow, so it serves as the yardstick and
      // reading a row in bulk must not use it up.
      const Variant plain = q->Value(c);
      if (c == 2 || plain.IsNull()) {  // a text column, a NULL: as it comes
        EXPECT_EQ(row[c].VarType(), plain.VarType());
        EXPECT_EQ(row[c].AsString(), plain.AsString());
      } else {
        EXPECT_EQ(row[c].VarType(), varDouble);
        EXPECT_EQ(row[c].AsFloat(), plain.AsFloat());
        // Comparing with 0 cannot tell -0.0 from 0.0, as the two are equal; signbit can.
        EXPECT_FALSE(std::signbit(row[c].AsFloat()) && row[c].AsFloat() == 0);
      }
    }
    ++rows;
  }
  EXPECT_EQ(rows, 4);
}

TEST_F(EngineTest, EmptyTextBindsAsNull) {
  auto st = s->Prepare("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE) VALUES (1, :c)");
  // Oracle treats a zero-length string as NULL, so the row must be found by IS NULL.
  st->Bind("c", Variant(""));
  st->Execute();
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA WHERE CLIENTE IS NULL"), "1");
}

// A row change reads its bound texts where the statement keeps them, a query a copy: each
// execution writes the texts bound for it, whatever was bound before or after.
TEST_F(EngineTest, EachExecutionWritesTheTextsBoundForIt) {
  // :c stands twice in the statement and takes one bind, which feeds both CLIENTE and the start of
  // OBS.
  auto ins =
      s->Prepare("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE, OBS) VALUES (:n, :c, :c || '/' || :o)");
  struct Row {
    int numero;
    std::string cliente, obs;  // empty: bound in an earlier row and left as it was
  };
  // 59 characters leave room for one more in the VARCHAR2(60) column, which the exclamation mark
  // further down fills.
  const std::string longText(59, 'x');  // past what a value holds in place
  const std::vector<Row> rows = {{1, "curto", "a"},         {2, longText, "b"},
                                 {3, "", ""},               {4, "ção " + longText.substr(0, 20), ""},
                                 {5, std::string(60, 'y'), std::string(300, 'z')}};
  // Row 3 binds only the number, so it must repeat the 59 x's and the b of row 2. Row 4 changes
  // the client but still ends in /b, because the last text bound to :o stays in force until row 5.
  for (const Row& r : rows) {
    ins->Bind("n", Variant(r.numero));
    // The temporary is destroyed at the end of this line, before Execute runs, so the statement
    // cannot rely on the caller's text still being there.
    if (!r.cliente.empty()) ins->Bind("c", Variant(std::string(r.cliente)));  // a temporary
    if (!r.obs.empty()) ins->Bind("o", Variant(std::string(r.obs)));
    ins->Execute();
  }
  EXPECT_EQ(Col("SELECT NUMERO || ':' || CLIENTE || ':' || OBS FROM KORVA_VEN.ORDEM_VENDA ORDER BY NUMERO"),
            (std::vector<std::string>{"1:curto:curto/a", "2:" + longText + ":" + longText + "/b",
                                      "3:" + longText + ":" + longText + "/b",
                                      "4:ção " + longText.substr(0, 20) + ":ção " + longText.substr(0, 20) + "/b",
                                      "5:" + std::string(60, 'y') + ":" + std::string(60, 'y') + "/" +
                                          std::string(300, 'z')}));
  // refused for a missing bind, then written once it is there
  auto part = s->Prepare("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE) VALUES (:n, :c)");
  part->Bind("c", Variant(longText + "!"));
  EXPECT_THROW(part->Execute(), sql::OracleError);
  // Only the missing number is bound now. The client text bound before the refused execution has
  // to be still in place, since the row is checked for it.
  part->Bind("n", Variant(6));
  part->Execute();
  EXPECT_EQ(One("SELECT CLIENTE FROM KORVA_VEN.ORDEM_VENDA WHERE NUMERO = 6"), longText + "!");
  // a query's rows come for what was bound when it ran
  auto q = s->Prepare("SELECT NUMERO FROM KORVA_VEN.ORDEM_VENDA WHERE CLIENTE = :c ORDER BY NUMERO");
  q->Bind(0, Variant(std::string(longText)));
  q->Execute();
  // This bind comes after Execute and before the first Fetch. Were it to reach the running query,
  // row 1 would be found; the expected 23 is rows 2 and 3, which share the long text.
  q->Bind(0, Variant(std::string("curto")));
  std::string found;
  while (q->Fetch()) found += q->Value(0).AsString();
  EXPECT_EQ(found, "23");
}

TEST_F(EngineTest, ColumnInfoFromTheTableDdlAndExpressions) {
  // An unquoted alias comes back in upper case (n as N), a quoted one keeps its letters (Data),
  // and an expression without an alias is named by its text with the spaces taken out (VALOR*2).
  auto q = s->Prepare(
      "SELECT NUMERO, CLIENTE, VALOR, EMISSAO, OBS, SYSDATE \"Data\", TRUNC(SYSDATE) D2, "
      "ADD_MONTHS(EMISSAO, 1) D3, TO_DATE('01/02/2026','DD/MM/YYYY') D4, VALOR * 2, count(*) over () n, "
      "EMISSAO + 1 D5, EMISSAO - EMISSAO N2, TO_CHAR(VALOR) T FROM KORVA_VEN.ORDEM_VENDA");
  // The table has no rows at this point, so the types have to come from the table definition and
  // the expressions, not from fetched values.
  q->Execute();
  ASSERT_EQ(q->ColumnCount(), 14);
  struct Want {
    const char* name;
    sql::DataType type;
    // A zero size or precision means that it is not compared below. Scale is compared only
    // together with precision, so the -1 scales are never looked at.
    int size, prec, scale;
  } want[] = {
      {"NUMERO", sql::DataType::Number, 0, 10, 0}, {"CLIENTE", sql::DataType::Varchar, 60, 0, -1},
      {"VALOR", sql::DataType::Number, 0, 12, 2},  {"EMISSAO", sql::DataType::Date, 0, 0, -1},
      {"OBS", sql::DataType::Clob, 0, 0, -1},      {"Data", sql::DataType::Date, 0, 0, -1},
      {"D2", sql::DataType::Date, 0, 0, -1},       {"D3", sql::DataType::Date, 0, 0, -1},
      {"D4", sql::DataType::Date, 0, 0, -1},       {"VALOR*2", sql::DataType::Number, 0, 0, -1},
      {"N", sql::DataType::Number, 0, 0, -1},      {"D5", sql::DataType::Date, 0, 0, -1},
      {"N2", sql::DataType::Number, 0, 0, -1},     {"T", sql::DataType::Varchar, 0, 0, -1},
  };
  for (int i = 0; i < 14; ++i) {
    const auto& c = q->Column(i);
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(c.Name, want[i].name);
    EXPECT_EQ(c.Type, want[i].type);
    if (want[i].size) {
      EXPECT_EQ(c.Size, want[i].size);
    }
    if (want[i].prec) {
      EXPECT_EQ(c.Precision, want[i].prec);
      EXPECT_EQ(c.Scale, want[i].scale);
    }
  }
}

TEST_F(EngineTest, DateArithmeticTypes) {
  // days on either side of + and after - keep a date; two dates or other operators give a number
  auto q = s->Prepare(
      "SELECT 1 + EMISSAO A, EMISSAO - 2 B, EMISSAO + 0.5 C, EMISSAO - EMISSAO D, VALOR - 1 E "
      "FROM KORVA_VEN.ORDEM_VENDA");
  // No row has been inserted, so each type is worked out from the operands alone.
  q->Execute();
  ASSERT_EQ(q->ColumnCount(), 5);
  const sql::DataType want[] = {sql::DataType::Date, sql::DataType::Date, sql::DataType::Date,
                                sql::DataType::Number, sql::DataType::Number};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(q->Column(i).Type, want[i]) << q->Column(i).Name;
}

TEST_F(EngineTest, DateTypeSurvivesViewsAndSubqueries) {
  Script(R"(
CREATE VIEW KORVA_VEN.V_ORDEM AS SELECT NUMERO, EMISSAO, TRUNC(SYSDATE) HOJE, NUMERO + 1 PROX FROM KORVA_VEN.ORDEM_VENDA;
INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, EMISSAO) VALUES (1, TO_DATE('10/12/2026', 'DD/MM/YYYY'));
)");
  // All three queries put NUMERO, EMISSAO, HOJE and PROX at positions 0 to 3, so one set of checks
  // serves a view, a star over a sub-query and a list picked out of a wider one.
  for (const char* text :
       {"SELECT * FROM KORVA_VEN.V_ORDEM", "SELECT X.* FROM (SELECT * FROM KORVA_VEN.V_ORDEM) X",
        "SELECT NUMERO, EMISSAO, HOJE, PROX FROM (SELECT V.*, 1 Z FROM KORVA_VEN.V_ORDEM V)"}) {
    SCOPED_TRACE(text);
    auto q = s->Prepare(text);
    q->Execute();
    ASSERT_GE(q->ColumnCount(), 4);
    EXPECT_EQ(q->Column(1).Type, sql::DataType::Date);
    EXPECT_EQ(q->Column(2).Type, sql::DataType::Date);
    EXPECT_EQ(q->Column(3).Type, sql::DataType::Number);
    ASSERT_TRUE(q->Fetch());
    EXPECT_EQ(q->Value(1).VarType(), varDate);
    EXPECT_DOUBLE_EQ(q->Value(1).AsDateTime(), EncodeDate(2026, 12, 10));
    // HOJE is TRUNC(SYSDATE), and the session's clock stands at 15 December 2026, so the result is
    // that day with no time part.
    EXPECT_DOUBLE_EQ(q->Value(2).AsDateTime(), EncodeDate(2026, 12, 15));
  }
}

TEST_F(EngineTest, TransactionsAndASecondSession) {
  auto other = s->OpenSibling("OUTRO");
  EXPECT_EQ(other->UserName(), "OUTRO");
  EXPECT_EQ(other->EngineId(), s->EngineId());
  s->StartTransaction();
  EXPECT_TRUE(s->InTransaction());
  Exec("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO) VALUES (1)");
  // The query is prepared and run afresh on each call, so each count shows what the second session
  // can see at that moment.
  auto countOther = [&] {
    auto q = other->Prepare("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA");
    q->Execute();
    q->Fetch();
    return q->Value(0).AsInteger();
  };
  // The read must return at once with the committed state, neither seeing the open insert nor
  // failing because of it.
  EXPECT_EQ(countOther(), 0);  // not committed yet
  s->Rollback();
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA"), "0");
  s->StartTransaction();
  Exec("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO) VALUES (2)");
  s->Commit();
  EXPECT_EQ(countOther(), 1);
  // autocommit outside a transaction
  Exec("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO) VALUES (3)");
  // The insert just above ran with no transaction open, so the other session sees row 3 beside row
  // 2 without a Commit.
  EXPECT_EQ(countOther(), 2);
}

TEST_F(EngineTest, WaitingForAnotherSessionsWriteFailsInsteadOfHanging) {
  // A short wait keeps the test quick: the second writer has to give up while the first
  // transaction is still open, as nothing in this single thread could end it meanwhile.
  engine.SetBusyTimeout(100);
  auto other = engine.Open(path_, "OUTRO");
  s->StartTransaction();
  Exec("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO) VALUES (1)");
  try {
    other->ExecuteDirect("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO) VALUES (2)");
    // Reached only if the second insert went through. FAIL also leaves the test here, so the
    // Rollback below is then not run.
    FAIL() << "no error";
  } catch (const sql::OracleError& e) {
    // 54 is ORA-00054, Oracle's error for a resource that is busy.
    EXPECT_EQ(e.Code, 54);
  }
  s->Rollback();
}

TEST_F(EngineTest, CommitAndRollbackStatementsEndTheTransaction) {
  s->StartTransaction();
  Exec("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO) VALUES (1)");
  Exec("COMMIT");
  EXPECT_FALSE(s->InTransaction());
  s->StartTransaction();
  Exec("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO) VALUES (2)");
  // A block holding nothing but ROLLBACK must end the transaction just as the plain statement
  // does. Row 2 goes with it, and the count of 1 is the row kept by COMMIT.
  Exec("BEGIN ROLLBACK; END;");
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA"), "1");
}

TEST_F(EngineTest, OracleStyleErrors) {
  // This row gives the duplicate insert something to clash with and the UPDATE to NULL something
  // to change.
  Exec("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO) VALUES (1)");
  struct Case {
    const char* sql;
    const char* message;
  } cases[] = {
      {"INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO) VALUES (1)",
       "ORA-00001: unique constraint (KORVA_VEN.PK_ORDEM_VENDA) violated"},
      {"SELECT * FROM KORVA_VEN.NAO_EXISTE", "ORA-00942: table or view does not exist"},
      {"INSERT INTO KORVA_VEN.ORDEM_VENDA (CLIENTE) VALUES ('X')",
       "ORA-01400: cannot insert NULL into (\"KORVA_VEN\".\"ORDEM_VENDA\".\"NUMERO\")"},
      {"UPDATE KORVA_VEN.ORDEM_VENDA SET NUMERO = NULL",
       "ORA-01407: cannot update (\"KORVA_VEN\".\"ORDEM_VENDA\".\"NUMERO\") to NULL"},
      {"SELECT NAO_HA FROM KORVA_VEN.ORDEM_VENDA", "ORA-00904: \"NAO_HA\": invalid identifier"},
      {"SELECT \"Numero\" FROM KORVA_VEN.ORDEM_VENDA", "ORA-00904: \"Numero\": invalid identifier"},
      {"SELECT \"naoexiste\" FROM DUAL", "ORA-00904: \"naoexiste\": invalid identifier"},
      {"INSERT INTO KORVA_VEN.ITEM_ORDEM (NUMERO, ITEM) VALUES (99, 1)",
       "ORA-02291: integrity constraint (KORVA_VEN.SYS_C"},
      {"SELECT 1/0 FROM DUAL", "ORA-01476: divisor is equal to zero"},
      {"SELECT TO_NUMBER('abc') FROM DUAL", "ORA-01722: invalid number"},
      {"SELECT KORVA_VEN.NAO_HA.NEXTVAL FROM DUAL", "ORA-02289: sequence does not exist"},
      {"SELEC 1 FROM DUAL", "ORA-00900: invalid SQL statement"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.sql);
    std::string m = Error(c.sql);
    // Only the length of the expected text is compared, because the message for the unnamed
    // reference carries a generated number after SYS_C. The other messages could run on after the
    // expected part without failing here.
    EXPECT_EQ(m.substr(0, std::string(c.message).size()), c.message) << m;
  }
  Exec("INSERT INTO KORVA_VEN.ITEM_ORDEM (NUMERO, ITEM) VALUES (1, 1)");
  // 48 is the length of the expected text, which stops just before the generated number. The child
  // row inserted above is what makes the delete fail.
  EXPECT_EQ(Error("DELETE KORVA_VEN.ORDEM_VENDA").substr(0, 48), "ORA-02292: integrity constraint (KORVA_VEN.SYS_C");
}

// References kept as the server keeps them: named in both refusals, checked on every
// session, with the ON DELETE rules, composite keys and NULL children.
class ReferencesTest : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    // The references cover three rules: ITEM to ORDEM has no delete rule and refuses, PARCELA to
    // ORDEM cascades, and NOTA to ITEM is set to null. FK_ITEM_ORDEM is added by ALTER TABLE, so
    // references declared after creation are tested beside those inside CREATE TABLE. One linked
    // row goes into each table, parents first.
    Script(R"(
CREATE TABLE KORVA_MAT.ORDEM (
  ANO NUMBER(4) NOT NULL,
  NUMERO NUMBER(10) NOT NULL,
  CONSTRAINT PK_ORDEM PRIMARY KEY (ANO, NUMERO)
);
CREATE TABLE KORVA_MAT.ITEM (
  ID NUMBER(10) NOT NULL,
  ANO NUMBER(4),
  NUMERO NUMBER(10),
  CONSTRAINT PK_ITEM PRIMARY KEY (ID)
);
CREATE TABLE KORVA_MAT.PARCELA (
  ID NUMBER(10) NOT NULL,
  ANO NUMBER(4),
  NUMERO NUMBER(10),
  CONSTRAINT FK_PARCELA_ORDEM FOREIGN KEY (ANO, NUMERO) REFERENCES KORVA_MAT.ORDEM (ANO, NUMERO) ON DELETE CASCADE
);
CREATE TABLE KORVA_MAT.NOTA (
  ID NUMBER(10) NOT NULL,
  ITEM NUMBER(10) CONSTRAINT FK_NOTA_ITEM REFERENCES KORVA_MAT.ITEM (ID) ON DELETE SET NULL
);
ALTER TABLE KORVA_MAT.ITEM ADD CONSTRAINT FK_ITEM_ORDEM FOREIGN KEY (ANO, NUMERO)
  REFERENCES KORVA_MAT.ORDEM (ANO, NUMERO);
INSERT INTO KORVA_MAT.ORDEM (ANO, NUMERO) VALUES (2026, 7);
INSERT INTO KORVA_MAT.ITEM (ID, ANO, NUMERO) VALUES (1, 2026, 7);
INSERT INTO KORVA_MAT.PARCELA (ID, ANO, NUMERO) VALUES (1, 2026, 7);
INSERT INTO KORVA_MAT.NOTA (ID, ITEM) VALUES (1, 1);
)");
  }
  // Gives the row counts as ORDEM/ITEM/PARCELA/NOTA in one text, so a single comparison shows
  // which table lost or gained a row.
  std::string Rows() {
    return One("SELECT (SELECT COUNT(*) FROM KORVA_MAT.ORDEM) || '/' || (SELECT COUNT(*) FROM KORVA_MAT.ITEM) || '/' || "
               "(SELECT COUNT(*) FROM KORVA_MAT.PARCELA) || '/' || (SELECT COUNT(*) FROM KORVA_MAT.NOTA) FROM DUAL");
  }
};

TEST_F(ReferencesTest, RefusalsNameTheConstraintAndKeepEveryRow) {
  const std::string child = "ORA-02292: integrity constraint (KORVA_MAT.FK_ITEM_ORDEM) violated - child record found";
  const std::string parent = "ORA-02291: integrity constraint (KORVA_MAT.FK_ITEM_ORDEM) violated - parent key not found";
  struct Case {
    const char* sql;
    // A reference, so the table holds no copy; child and parent must be declared before it and
    // live as long as it does.
    const std::string& message;
  } cases[] = {
      {"DELETE FROM KORVA_MAT.ORDEM", child},
      {"DELETE KORVA_MAT.ORDEM WHERE ANO = 2026 AND NUMERO = 7", child},
      {"UPDATE KORVA_MAT.ORDEM SET NUMERO = 8", child},  // a key with children does not move
      {"INSERT INTO KORVA_MAT.ITEM (ID, ANO, NUMERO) VALUES (2, 2026, 8)", parent},
      {"INSERT INTO KORVA_MAT.ITEM (ID, ANO, NUMERO) VALUES (2, '2026', '8')", parent},
      {"INSERT INTO KORVA_MAT.ITEM (ID, ANO, NUMERO) SELECT 2, 2025, 7 FROM DUAL", parent},
      {"UPDATE KORVA_MAT.ITEM SET NUMERO = 9 WHERE ID = 1", parent},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Error(c.sql), c.message);
    // PARCELA is part of the check because deleting the order would cascade to it. When ITEM then
    // causes a refusal, the instalment must still be there, so the whole statement has to be
    // undone.
    EXPECT_EQ(Rows(), "1/1/1/1");
  }
  // inside a transaction only the refused statement goes
  s->StartTransaction();
  Exec("INSERT INTO KORVA_MAT.ORDEM (ANO, NUMERO) VALUES (2026, 8)");
  EXPECT_EQ(Error("DELETE FROM KORVA_MAT.ORDEM").substr(0, 9), "ORA-02292");
  // Order 2026/8 has no children and could have been deleted on its own. It stays with 2026/7
  // because the statement fails as a whole, and the insert before it survives.
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_MAT.ORDEM"), "2");
  s->Rollback();
  // another session is held to the same references
  auto other = engine.Open(path_, "MARIA");
  try {
    other->ExecuteDirect("DELETE FROM KORVA_MAT.ORDEM");
    ADD_FAILURE() << "deleted";
  } catch (const sql::OracleError& e) {
    EXPECT_EQ(e.Message, child);
  }
}

TEST_F(ReferencesTest, NullChildrenUnchangedKeysAndChildrenFirst) {
  Exec("INSERT INTO KORVA_MAT.ITEM (ID, ANO, NUMERO) VALUES (2, NULL, 99)");  // a null column: no check
  Exec("UPDATE KORVA_MAT.ORDEM SET NUMERO = NUMERO");                         // the key stays
  // With both columns filled the reference is checked again, and it passes because order 2026/7
  // exists. Items 1 and 2 now both belong to that order, so the delete below takes both.
  Exec("UPDATE KORVA_MAT.ITEM SET ANO = 2026, NUMERO = 7 WHERE ID = 2");
  // children first, then the parent: the order of the windows' deletes
  Exec("DELETE FROM KORVA_MAT.ITEM WHERE ANO = 2026 AND NUMERO = 7");
  EXPECT_EQ(One("SELECT NVL(ITEM, -1) FROM KORVA_MAT.NOTA"), "-1");  // ON DELETE SET NULL
  // Allowed now that no ITEM row points at the order; the PARCELA row does not prevent it, as its
  // reference cascades.
  Exec("DELETE FROM KORVA_MAT.ORDEM");
  EXPECT_EQ(Rows(), "0/0/0/1");  // the instalment went with its order (ON DELETE CASCADE)
}

TEST_F(ReferencesTest, DeclarationsAndDroppedTables) {
  // Each ALTER has one thing wrong: the parent table, the parent column, the child column, then
  // one column set against two. All reuse the name FK_X, so a refused one must not leave that name
  // taken.
  struct Case {
    const char* sql;
    const char* message;
  } cases[] = {
      {"ALTER TABLE KORVA_MAT.NOTA ADD CONSTRAINT FK_X FOREIGN KEY (ITEM) REFERENCES KORVA_MAT.NADA (ID)",
       "ORA-00942: table or view does not exist"},
      {"ALTER TABLE KORVA_MAT.NOTA ADD CONSTRAINT FK_X FOREIGN KEY (ITEM) REFERENCES KORVA_MAT.ITEM (NADA)",
       "ORA-00904: \"NADA\": invalid identifier"},
      {"ALTER TABLE KORVA_MAT.NOTA ADD CONSTRAINT FK_X FOREIGN KEY (NADA) REFERENCES KORVA_MAT.ITEM (ID)",
       "ORA-00904: \"NADA\": invalid identifier"},
      {"ALTER TABLE KORVA_MAT.NOTA ADD CONSTRAINT FK_X FOREIGN KEY (ITEM) REFERENCES KORVA_MAT.ORDEM (ANO, NUMERO)",
       "ORA-02256: number of referencing columns must match referenced columns"},
      {"DROP TABLE KORVA_MAT.ORDEM", "ORA-02449: unique/primary keys in table referenced by foreign keys"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Error(c.sql), c.message);
  }
  // a dropped child leaves nothing behind on its parent
  Exec("DROP TABLE KORVA_MAT.NOTA");
  // This delete would have to set NOTA.ITEM to null, so it would go wrong if the reference from
  // the dropped table were still followed.
  Exec("DELETE FROM KORVA_MAT.ITEM");
  // CASCADE CONSTRAINTS drops the references that point at the table
  Exec("DROP TABLE KORVA_MAT.ORDEM CASCADE CONSTRAINTS");
  // No order 1999/1 exists, nor even the ORDEM table, so this insert and the next succeed only if
  // both references to it are gone.
  Exec("INSERT INTO KORVA_MAT.ITEM (ID, ANO, NUMERO) VALUES (3, 1999, 1)");
  Exec("INSERT INTO KORVA_MAT.PARCELA (ID, ANO, NUMERO) VALUES (3, 1999, 1)");
  // The count also covers FK_NOTA_ITEM, which had to go with its own table and not through CASCADE
  // CONSTRAINTS.
  EXPECT_EQ(One("SELECT COUNT(*) FROM \"ORA$CONSTRAINTS\" WHERE KIND = 'R'"), "0");
}

TEST_F(EngineTest, SequencesInSelectsAndValues) {
  // CURRVAL has no value until the session has called NEXTVAL. The refusal must not use up a
  // number, as the next line still expects the START WITH value 10.
  EXPECT_EQ(Error("SELECT KORVA_VEN.SEQ_ORDEM.CURRVAL FROM DUAL").substr(0, 9), "ORA-08002");
  EXPECT_EQ(One("SELECT KORVA_VEN.SEQ_ORDEM.NEXTVAL FROM DUAL"), "10");
  EXPECT_EQ(One("select seq_ordem.nextval from dual"), "11");
  Exec("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO) VALUES (KORVA_VEN.SEQ_ORDEM.NEXTVAL)");
  EXPECT_EQ(One("SELECT NUMERO FROM KORVA_VEN.ORDEM_VENDA"), "12");
  // CURRVAL repeats the 12 taken by the insert without advancing, which is why the other session
  // gets 13 next.
  EXPECT_EQ(One("SELECT KORVA_VEN.SEQ_ORDEM.CURRVAL FROM DUAL"), "12");
  // another session sees the advanced sequence
  auto other = s->OpenSibling("KORVA");
  auto q = other->Prepare("SELECT KORVA_VEN.SEQ_ORDEM.NEXTVAL FROM DUAL");
  q->Execute();
  ASSERT_TRUE(q->Fetch());
  EXPECT_EQ(q->Value(0).AsInteger(), 13);
}

TEST_F(EngineTest, StatementsThatDoNothing) {
  for (const char* text :
       {"-- only a comment", "/* a comment */", "", "SET ROLE KORVA_USER IDENTIFIED BY segredo", "COMMIT",
        "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"}) {
    SCOPED_TRACE(text);
    // Even the empty text has to give a statement object that can be executed, so callers need no
    // special case for it.
    auto st = s->Prepare(text);
    EXPECT_NO_THROW(st->Execute());
    EXPECT_FALSE(st->IsQuery());
  }
}

TEST_F(EngineTest, AlterTableAddsColumnsAndKeys) {
  // A row must exist before the columns are added: the NOT NULL column then has to fill it with
  // its default A, while PESO has none and stays null, read back as a dash.
  Exec("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO) VALUES (1)");
  Exec(
      "ALTER TABLE KORVA_VEN.ORDEM_VENDA ADD (SITUACAO VARCHAR2(1) DEFAULT 'A' NOT NULL, PESO NUMBER(12,3))");
  Exec("alter table korva_ven.ordem_venda add data_entrega date");
  // The one row has a null CLIENTE here, so the new key has nothing to refuse until the UPDATE
  // below sets X.
  Exec("ALTER TABLE KORVA_VEN.ORDEM_VENDA ADD CONSTRAINT UK_ORDEM_CLIENTE UNIQUE (CLIENTE)");
  EXPECT_EQ(One("SELECT SITUACAO || NVL(TO_CHAR(PESO), '-') FROM KORVA_VEN.ORDEM_VENDA"), "A-");
  auto q = s->Prepare("SELECT DATA_ENTREGA, PESO FROM KORVA_VEN.ORDEM_VENDA");
  q->Execute();
  EXPECT_EQ(q->Column(0).Type, sql::DataType::Date);
  EXPECT_EQ(q->Column(1).Scale, 3);
  Exec("UPDATE KORVA_VEN.ORDEM_VENDA SET CLIENTE = 'X'");
  EXPECT_EQ(Error("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE) VALUES (2, 'X')"),
            "ORA-00001: unique constraint (KORVA_VEN.UK_ORDEM_CLIENTE) violated");
}

// A closed statement's prepared form serves the next open of the same text, also while
// another of that text is open; after a definition none is taken again.
TEST_F(EngineTest, ClosedStatementsAreReusedUntilTheSchemaChanges) {
  auto* es = sql::AsEngineSession(s.get());
  Exec("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE) VALUES (1, 'A')");
  Exec("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE) VALUES (2, 'B')");
  const std::string text = "SELECT CLIENTE FROM KORVA_VEN.ORDEM_VENDA WHERE NUMERO >= :n ORDER BY NUMERO";
  // Returns the statement still open, so the caller's scope decides when it closes and its
  // prepared form becomes free for the next open.
  auto open = [&](int from) {
    auto q = s->Prepare(text);
    q->Bind(0, Variant(from));
    q->Execute();
    return q;
  };
  // Reads only the rows not fetched yet: after one Fetch on A and B it returns B.
  auto rest = [](sql::Statement& q) {
    std::string out;
    while (q.Fetch()) out += q.Value(0).AsString();
    return out;
  };
  {
    auto q = open(1);
    EXPECT_EQ(rest(*q), "AB");
  }
  // Taken once the text has been prepared and closed, so later differences count only new
  // preparations.
  const int64_t first = es->PreparedCount();
  {
    auto q = open(2);
    EXPECT_EQ(rest(*q), "B") << "the binds of the earlier open are gone";
  }
  EXPECT_EQ(es->PreparedCount(), first) << "the closed statement was taken again";
  {
    auto outer = open(1);
    ASSERT_TRUE(outer->Fetch());
    auto inner = open(1);  // the same text while the first is open: a statement of its own
    EXPECT_EQ(rest(*inner), "AB");
    // Running the inner statement must not move the outer one, which still stands on A and then
    // goes on to B.
    EXPECT_EQ(outer->Value(0).AsString(), "A");
    EXPECT_EQ(rest(*outer), "B");
    EXPECT_EQ(es->PreparedCount(), first + 1);
  }
  // A row change reused the same way; its binds are its own each time.
  for (int i = 3; i <= 5; ++i) {
    auto ins = s->Prepare("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE) VALUES (:n, :c)");
    ins->Bind(0, Variant(i));
    // Turns the number into its letter: 3 gives C, 4 gives D and 5 gives E.
    ins->Bind(1, Variant(std::string(1, static_cast<char>('A' + i - 1))));
    ins->Execute();
  }
  EXPECT_EQ(Col("SELECT CLIENTE FROM KORVA_VEN.ORDEM_VENDA ORDER BY NUMERO"),
            (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  // The table dropped and made again with another column type: the text prepares anew.
  const int64_t before = es->PreparedCount();
  // ITEM_ORDEM refers to ORDEM_VENDA and has to go first, or the second drop would be refused with
  // ORA-02449.
  Exec("DROP TABLE KORVA_VEN.ITEM_ORDEM");
  Exec("DROP TABLE KORVA_VEN.ORDEM_VENDA");
  Exec("CREATE TABLE KORVA_VEN.ORDEM_VENDA (NUMERO NUMBER(10), CLIENTE DATE)");
  Exec("INSERT INTO KORVA_VEN.ORDEM_VENDA (NUMERO, CLIENTE) VALUES (7, TO_DATE('01/02/2026', 'DD/MM/YYYY'))");
  // The definitions and the insert prepare statements of their own, so the count is taken again
  // before checking that opening the old text adds exactly one.
  const int64_t afterDdl = es->PreparedCount();
  EXPECT_GT(afterDdl, before);
  auto q = open(1);
  EXPECT_EQ(es->PreparedCount(), afterDdl + 1) << "nothing kept from before the definitions";
  ASSERT_TRUE(q->Fetch());
  EXPECT_EQ(q->Column(0).Type, sql::DataType::Date);
  EXPECT_EQ(Str(q->Value(0)), "01/02/2026 00:00:00");
  // Closing q leaves its prepared form free to be taken again. The drop must rule that out, so the
  // same text reports the missing table, and does so before the unbound :n matters.
  q.reset();
  Exec("DROP TABLE KORVA_VEN.ORDEM_VENDA");
  EXPECT_EQ(Error(text), "ORA-00942: table or view does not exist");
}

// A statement its session did not outlive goes without touching the session.
TEST_F(EngineTest, AStatementLeftAfterItsSessionOnlyFinalizes) {
  auto other = s->OpenSibling("OUTRO");
  auto q = other->Prepare("SELECT NUMERO FROM KORVA_VEN.ORDEM_VENDA");
  q->Execute();
  // The session goes first on purpose, leaving q to be released without it. The last query shows
  // that the remaining session still works.
  other.reset();
  q.reset();
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA"), "0");
}

TEST_F(EngineTest, SetRolePasswordIsNeverInAnErrorOrTranslation) {
  auto* es = sql::AsEngineSession(s.get());
  EXPECT_EQ(es->Translate("SET ROLE KORVA_USER IDENTIFIED BY segredo123").find("segredo123"),
            std::string::npos);
  // a malformed role statement still keeps the password out of the message
  std::string m = Error("SET ROLE KORVA_USER IDENTIFIED BY 'segredo123");
  EXPECT_EQ(m.find("segredo123"), std::string::npos);
  // any character may stand in a password
  EXPECT_EQ(Error("set role KORVA_USER identified by P@ss!w0rd#&"), "");
}

TEST_F(EngineTest, UserAndSysdate) {
  EXPECT_EQ(One("select user \"USER\" from dual"), "KORVA");
  Variant d = Val("SELECT SYSDATE \"Data\" FROM DUAL");
  EXPECT_EQ(d.VarType(), varDate);
  // Days count from 30 December 1899, so 46371 is 15 December 2026 and .5 is noon. The view test
  // depends on the same fixed clock.
  EXPECT_DOUBLE_EQ(d.AsDateTime(), 46371.5);
}

TEST_F(EngineTest, ArithmeticGroupsLeftToRightWithProductsFirst) {
  // The operands are chosen so that wrong grouping changes the result: 10 - (2 - 3) would be 11,
  // 24 / (4 / 2) would be 12 and 20 - (6 / 2 + 1) would be 16. The space in - -1 is needed, as two
  // dashes together start a comment.
  const struct {
    const char* sql;
    const char* value;
  } cases[] = {
      {"SELECT 10 - 2 - 3 FROM DUAL", "5"},   {"SELECT 2 + 3 * 4 FROM DUAL", "14"},
      {"SELECT 24 / 4 / 2 FROM DUAL", "3"},   {"SELECT 20 - 6 / 2 + 1 FROM DUAL", "18"},
      {"SELECT -2 * 3 - -1 FROM DUAL", "-5"},
  };
  for (const auto& c : cases) EXPECT_EQ(One(c.sql), c.value) << c.sql;
}

}  // namespace
