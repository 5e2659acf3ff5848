// The PostgreSQL back end on a real server: the embedded engine's table-driven cases give
// the same results there, and the server's failures are Oracle's errors.
#include "platform/sql/oracle_cases.h"
#include "platform/sql/oracle_rules.h"
#include "platform/sql/pg_fixture.h"
#include "platform/sql/sql_fixture.h"

namespace {

std::vector<std::string> FirstColumn(sql::Session& s, const std::string& text) {
  auto st = s.Prepare(text);
  st->Execute();
  std::vector<std::string> out;
  while (st->Fetch()) out.push_back(Str(st->Value(0)));
  return out;
}

// The same fixture on the server and on the embedded engine.
class BothBackEnds : public PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    if (IsSkipped()) return;
    path_ = (std::filesystem::temp_directory_path() / ("korva_pg_" + std::to_string(::getpid()) + "_" + schema_ + ".db"))
                .string();
    engine_.SetClock([] { return 46371.5; });
    local_ = engine_.Open(path_, "KORVA");
    sql::AsEngineSession(local_.get())->ExecuteScript(kOracleCasesSchema);
    pg->ExecuteScript(kOracleCasesSchema);
  }
  void TearDown() override {
    local_.reset();
    if (!path_.empty())
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
    PgTest::TearDown();
  }
  // Each case's rows on the server against the engine's (which its own tests hold to Oracle's).
  void Compare(const std::vector<OracleCase>& cases) {
    for (auto& c : cases) {
      SCOPED_TRACE(c.sql);
      std::vector<std::string> want, got;
      try {
        want = FirstColumn(*local_, c.sql);
      } catch (const Exception& e) {
        ADD_FAILURE() << "engine: " << e.Message;
        continue;
      }
      try {
        got = FirstColumn(*pg, c.sql);
      } catch (const Exception& e) {
        std::string tr;
        try {
          tr = pg->Translate(c.sql);
        } catch (...) {
        }
        ADD_FAILURE() << "server: " << e.Message << "\n" << tr;
        continue;
      }
      EXPECT_EQ(got, want) << pg->Translate(c.sql);
    }
  }

  std::string path_;
  sql::Engine engine_;
  std::unique_ptr<sql::Session> local_;
};

TEST_F(BothBackEnds, Functions) {
  Compare(FunctionCases());
}

TEST_F(BothBackEnds, NullRules) {
  Compare(NullRuleCases());
}

TEST_F(BothBackEnds, JoinsRownumAndAnalytics) {
  Compare(JoinRownumAndAnalyticCases());
}

TEST_F(BothBackEnds, DatesAndImplicitConversion) {
  Compare(DateAndConversionCases());
}

TEST_F(BothBackEnds, SequencesHierarchiesAndListagg) {
  const char* script = R"(
CREATE SEQUENCE KORVA_VEN.SEQ_PEDIDO START WITH 500 INCREMENT BY 5;
CREATE TABLE KORVA_VEN.NO (ID NUMBER(4) PRIMARY KEY, PAI NUMBER(4), NOME VARCHAR2(10));
INSERT INTO KORVA_VEN.NO VALUES (1, NULL, 'raiz');
INSERT INTO KORVA_VEN.NO VALUES (2, 1, 'a');
INSERT INTO KORVA_VEN.NO VALUES (3, 2, 'a1');
INSERT INTO KORVA_VEN.NO VALUES (4, 1, 'b');
)";
  sql::AsEngineSession(local_.get())->ExecuteScript(script);
  pg->ExecuteScript(script);
  Compare({
      {"SELECT KORVA_VEN.SEQ_PEDIDO.NEXTVAL FROM DUAL", {"500"}},
      {"SELECT KORVA_VEN.SEQ_PEDIDO.CURRVAL FROM DUAL", {"500"}},
      {"SELECT KORVA_VEN.SEQ_PEDIDO.NEXTVAL FROM DUAL", {"505"}},
      {"SELECT LEVEL || ':' || NOME FROM KORVA_VEN.NO START WITH PAI IS NULL CONNECT BY PRIOR ID = PAI", {}},
      {"SELECT COUNT(*) FROM KORVA_VEN.NO WHERE LEVEL = 2 START WITH ID = 1 CONNECT BY PRIOR ID = PAI", {}},
      {"SELECT LISTAGG(NOME, ', ') WITHIN GROUP (ORDER BY ID DESC) FROM KORVA_VEN.NO", {}},
      {"SELECT LISTAGG(ID) WITHIN GROUP (ORDER BY NOME) FROM KORVA_VEN.NO WHERE PAI = 1", {}},
      {"SELECT * FROM (SELECT NOME FROM KORVA_VEN.NO ORDER BY NOME DESC) WHERE ROWNUM <= 2", {}},
  });
}

// The first column of the rows joined by '|', or "ORA-nnnnn".
std::string Answer(sql::Session& s, const std::string& text) {
  try {
    auto st = s.Prepare(text);
    st->Execute();
    std::string out;
    bool first = true;
    while (st->IsQuery() && st->Fetch()) {
      out += (first ? "" : "|") + Str(st->Value(0));
      first = false;
    }
    return out;
  } catch (const sql::OracleError& e) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "ORA-%05d", e.Code);
    return buf;
  }
}

// The engine's rules on their table, statement by statement on both back ends.
class BothBackEndsRules : public BothBackEnds {
 protected:
  void SetUp() override {
    BothBackEnds::SetUp();
    if (IsSkipped()) return;
    sql::AsEngineSession(local_.get())->ExecuteScript(kOracleRulesSchema);
    pg->ExecuteScript(kOracleRulesSchema);
  }
  void Check(const std::vector<OracleRule>& rules) {
    for (auto& r : rules) {
      SCOPED_TRACE(r.sql);
      std::string want = Answer(*local_, r.sql);
      std::string got = Answer(*pg, r.sql);
      std::string tr;
      try {
        tr = pg->Translate(r.sql);
      } catch (...) {
      }
      EXPECT_EQ(got, want) << tr;
    }
  }
};

TEST_F(BothBackEndsRules, ImplicitConversions) {
  Check(ImplicitConversionRules());
}

TEST_F(BothBackEndsRules, DeclaredTypesHoldOnEveryWrite) {
  Check(DeclaredTypeRules());
}

TEST_F(BothBackEndsRules, Ordering) {
  Check(OrderingRules());
}

TEST_F(BothBackEndsRules, Dates) {
  Check(DateRules());
}

TEST_F(PgTest, BindsStayBindsAndEmptyTextIsNull) {
  pg->ExecuteScript(
      "CREATE TABLE KORVA.T (ID NUMBER(6) PRIMARY KEY, NOME VARCHAR2(30), DATA DATE, VALOR NUMBER(12,2));");
  auto ins = pg->Prepare("INSERT INTO KORVA.T (ID, NOME, DATA, VALOR) VALUES (:ID, :nome, :2, :VALOR)");
  EXPECT_EQ(ins->ParamCount(), 4);
  ins->Bind("id", Variant(1));
  ins->Bind("NOME", Variant("O'Brien; DROP TABLE x"));
  ins->Bind(2, Variant::FromDate(EncodeDateTime(2026, 3, 20, 8, 15, 0, 0)));
  ins->Bind("valor", Variant(10.005));
  ins->Execute();
  EXPECT_EQ(ins->RowsAffected(), 1);
  ins->Bind("id", Variant(2));
  ins->Bind("NOME", Variant(""));
  ins->Bind(2, Variant("21/03/2026"));  // text in the session's date format
  ins->Bind("valor", Variant("7"));
  ins->Execute();
  auto q = pg->Prepare("SELECT NOME, DATA, VALOR FROM KORVA.T WHERE ID = :1");
  q->Bind(0, Variant(1));
  q->Execute();
  ASSERT_TRUE(q->Fetch());
  EXPECT_EQ(q->Value(0).AsString(), "O'Brien; DROP TABLE x");
  EXPECT_DOUBLE_EQ(q->Value(1).AsDateTime(), EncodeDateTime(2026, 3, 20, 8, 15, 0, 0));
  EXPECT_EQ(q->Column(1).Type, sql::DataType::Date);
  EXPECT_EQ(Str(q->Value(2)), "10.01");  // NUMBER(12,2) keeps its scale
  EXPECT_EQ(q->Column(2).Type, sql::DataType::Number);
  EXPECT_FALSE(q->Fetch());
  q->Bind(0, Variant("2"));
  q->Execute();
  ASSERT_TRUE(q->Fetch());
  EXPECT_TRUE(q->Value(0).IsNull());
  EXPECT_EQ(Str(q->Value(1)), "21/03/2026 00:00:00");
  EXPECT_EQ(Str(q->Value(2)), "7");
  EXPECT_EQ(Error("SELECT * FROM KORVA.T WHERE ID = :1"), "ORA-01008: not all variables bound");
}

// A bound number or text takes the type its place wants, as Oracle converts it.
TEST_F(PgTest, BindsTakeTheTypeTheirPlaceWants) {
  pg->ExecuteScript("CREATE TABLE KORVA.T (ID NUMBER(5), NOME VARCHAR2(10));\nINSERT INTO KORVA.T VALUES (5, '5');");
  const struct {
    const char* sql;
    const char* want;  // for :X bound as 5, then as '5'
  } cases[] = {
      {"SELECT :X FROM DUAL", "5"},
      {"SELECT NVL(:X, 'a') FROM DUAL", "5"},
      {"SELECT :X || 'a' FROM DUAL", "5a"},
      {"SELECT :X + 1 FROM DUAL", "6"},
      {"SELECT UPPER(:X) FROM DUAL", "5"},
      {"SELECT SUBSTR(:X, 1, 2) FROM DUAL", "5"},
      {"SELECT DECODE(:X, '5', 'y', 'n') FROM DUAL", "y"},
      {"SELECT ID FROM KORVA.T WHERE NOME LIKE :X", "5"},
      {"SELECT ID FROM KORVA.T WHERE :X IS NULL OR NOME = :X", "5"},
      {"SELECT NOME FROM KORVA.T WHERE ID = :X", "5"},
      {"SELECT NOME FROM KORVA.T WHERE ID IN (:X, 2)", "5"},
  };
  for (auto& c : cases)
    for (const Variant& v : {Variant(5), Variant("5")}) {
      SCOPED_TRACE(std::string(c.sql) + " with " + VarTypeName(v.VarType()));
      try {
        auto st = pg->Prepare(c.sql);
        st->Bind(0, v);
        st->Execute();
        ASSERT_TRUE(st->Fetch());
        EXPECT_EQ(Str(st->Value(0)), c.want);
      } catch (const sql::OracleError& e) {
        ADD_FAILURE() << e.Message << "\n" << pg->Translate(c.sql);
      }
    }
}

TEST_F(PgTest, TransactionsAndAFailedStatementUndoingOnlyItself) {
  pg->ExecuteScript("CREATE TABLE KORVA.T (ID NUMBER(6) PRIMARY KEY);");
  auto other = pg->OpenSibling("KORVA");
  pg->StartTransaction();
  EXPECT_TRUE(pg->InTransaction());
  pg->ExecuteDirect("INSERT INTO KORVA.T VALUES (1)");
  EXPECT_EQ(Error("INSERT INTO KORVA.T VALUES (1)").substr(0, 9), "ORA-00001");
  pg->ExecuteDirect("INSERT INTO KORVA.T VALUES (2)");  // the transaction goes on
  EXPECT_EQ(FirstColumn(*other, "SELECT COUNT(*) FROM KORVA.T"), std::vector<std::string>{"0"});
  pg->Commit();
  EXPECT_EQ(FirstColumn(*other, "SELECT COUNT(*) FROM KORVA.T"), std::vector<std::string>{"2"});
  pg->StartTransaction();
  pg->ExecuteDirect("DELETE FROM KORVA.T");
  pg->ExecuteDirect("ROLLBACK");
  EXPECT_FALSE(pg->InTransaction());
  EXPECT_EQ(FirstColumn(*pg, "SELECT COUNT(*) FROM KORVA.T"), std::vector<std::string>{"2"});
}

TEST_F(PgTest, ServerErrorsAreOracleErrors) {
  pg->ExecuteScript(R"(
CREATE TABLE KORVA_VEN.PAI (ID NUMBER(4) NOT NULL, NOME VARCHAR2(5), VALOR NUMBER(4,2), CONSTRAINT PK_PAI PRIMARY KEY (ID));
CREATE TABLE KORVA_VEN.FILHO (ID NUMBER(4) PRIMARY KEY, PAI NUMBER(4), CONSTRAINT FK_FILHO_PAI FOREIGN KEY (PAI) REFERENCES KORVA_VEN.PAI (ID));
CREATE SEQUENCE KORVA_VEN.SEQ_NOVA;
INSERT INTO KORVA_VEN.PAI (ID, NOME) VALUES (1, 'um');
INSERT INTO KORVA_VEN.FILHO VALUES (10, 1);
)");
  const struct {
    const char* sql;
    const char* error;
  } cases[] = {
      {"INSERT INTO KORVA_VEN.PAI (ID) VALUES (1)", "ORA-00001: unique constraint (KORVA_VEN.PK_PAI) violated"},
      {"INSERT INTO KORVA_VEN.FILHO VALUES (11, 9)",
       "ORA-02291: integrity constraint (KORVA_VEN.FK_FILHO_PAI) violated - parent key not found"},
      {"DELETE FROM KORVA_VEN.PAI WHERE ID = 1",
       "ORA-02292: integrity constraint (KORVA_VEN.FK_FILHO_PAI) violated - child record found"},
      {"INSERT INTO KORVA_VEN.PAI (ID, NOME) VALUES (2, 'grande')",
       "ORA-12899: value too large for column \"KORVA_VEN\".\"PAI\".\"NOME\" (actual: 6, maximum: 5)"},
      {"INSERT INTO KORVA_VEN.PAI (ID, VALOR) VALUES (2, 100)",
       "ORA-01438: value larger than specified precision allowed for this column"},
      {"INSERT INTO KORVA_VEN.PAI (NOME) VALUES ('x')", "ORA-01400: cannot insert NULL into (\"KORVA_VEN\".\"PAI\".\"ID\")"},
      {"UPDATE KORVA_VEN.PAI SET ID = NULL", "ORA-01407: cannot update (\"KORVA_VEN\".\"PAI\".\"ID\") to NULL"},
      {"SELECT * FROM KORVA_VEN.NADA", "ORA-00942: table or view does not exist"},
      {"SELECT NADA FROM KORVA_VEN.PAI", "ORA-00904: \"NADA\": invalid identifier"},
      {"SELECT 1 / 0 FROM DUAL", "ORA-01476: divisor is equal to zero"},
      {"SELECT TO_NUMBER('abc') FROM DUAL", "ORA-01722: invalid number"},
      {"SELECT COUNT(*) FROM KORVA_VEN.PAI WHERE ID = 'x'", "ORA-01722: invalid number"},
      {"SELECT (SELECT ID FROM KORVA_VEN.FILHO UNION ALL SELECT ID FROM KORVA_VEN.PAI) FROM DUAL",
       "ORA-01427: single-row subquery returns more than one row"},
      {"SELECT KORVA_VEN.SEQ_NOVA.CURRVAL FROM DUAL",
       "ORA-08002: sequence KORVA_VEN.SEQ_NOVA.CURRVAL is not yet defined in this session"},
      {"DROP TABLE KORVA_VEN.PAI", "ORA-02449: unique/primary keys in table referenced by foreign keys"},
      {"SELECT SYSDATE + 1e100 FROM DUAL", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
      {"SELECT SYSDATE + 1e300 FROM DUAL", "ORA-01426: numeric overflow"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Error(c.sql), c.error);
  }
  // nothing of the refused statements is there
  EXPECT_EQ(FirstColumn(*pg, "SELECT COUNT(*) || '/' || MAX(NOME) FROM KORVA_VEN.PAI"), std::vector<std::string>{"1/um"});
}

TEST_F(PgTest, RowLocksAreTheServersAndNowaitDoesNotWait) {
  pg->ExecuteScript("CREATE TABLE KORVA.T (ID NUMBER(6) PRIMARY KEY, N NUMBER);\nINSERT INTO KORVA.T VALUES (1, 0);");
  auto other = sql::OpenPostgres(url_, "KORVA");
  other->SetLockTimeout(200);
  pg->StartTransaction();
  pg->ExecuteDirect("SELECT * FROM KORVA.T WHERE ID = 1 FOR UPDATE");
  other->StartTransaction();
  EXPECT_EQ(Error("SELECT * FROM KORVA.T WHERE ID = 1 FOR UPDATE NOWAIT", other.get()),
            "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
  // waiting ends at the lock timeout, with the same error
  EXPECT_EQ(Error("UPDATE KORVA.T SET N = 1 WHERE ID = 1", other.get()),
            "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
  other->Rollback();
  pg->Commit();
  other->ExecuteDirect("UPDATE KORVA.T SET N = 2 WHERE ID = 1");
  EXPECT_EQ(FirstColumn(*pg, "SELECT N FROM KORVA.T"), std::vector<std::string>{"2"});
}

TEST(PgOpen, NoServerIsOra12541) {
  try {
    sql::OpenPostgres("postgresql://korva@127.0.0.1:1/korva?connect_timeout=2", "KORVA", "segredo");
    FAIL() << "connected";
  } catch (const sql::OracleError& e) {
    EXPECT_EQ(e.Code, 12541);
    EXPECT_EQ(e.Message.find("segredo"), std::string::npos);
  }
}

}  // namespace
