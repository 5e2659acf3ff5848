// The PostgreSQL back end on a real server: the embedded engine's table-driven cases give
// the same results there, and the server's failures are Oracle's errors.
#include <libpq-fe.h>

#include <functional>

#include "platform/sql/parcelas_case.h"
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

// An index named with its schema keeps that name, once: it is dropped and made again by it.
TEST_F(BothBackEnds, AnIndexNamedWithItsSchemaIsDroppedByThatName) {
  for (sql::Session* s : {local_.get(), static_cast<sql::Session*>(pg.get())}) {
    SCOPED_TRACE(s == local_.get() ? "engine" : "server");
    EXPECT_EQ(Answer(*s, "CREATE TABLE KORVA.T_IX (K NUMBER(5))"), "");
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(Answer(*s, "CREATE INDEX KORVA.IX_T_IX ON KORVA.T_IX (K)"), "");
      EXPECT_EQ(Answer(*s, "DROP INDEX KORVA.IX_T_IX"), "");
    }
  }
}

// A global temporary table's rows are the session's that wrote them, on both back ends: a
// session opened later has its own table under the same name, with the declared types, the
// index and the transactions of the template's.
TEST_F(BothBackEnds, TemporaryTablesAreEachSessionsOwn) {
  for (sql::Session* s : {local_.get(), static_cast<sql::Session*>(pg.get())}) {
    SCOPED_TRACE(s == local_.get() ? "engine" : "server");
    auto run = [](sql::Session& on, const std::string& text) { return Answer(on, text); };
    EXPECT_EQ(run(*s,
                  "CREATE GLOBAL TEMPORARY TABLE KORVA.TMP (K NUMBER(5) NOT NULL, V VARCHAR2(3)) "
                  "ON COMMIT PRESERVE ROWS"),
              "");
    EXPECT_EQ(run(*s, "CREATE INDEX KORVA.IX_TMP ON KORVA.TMP (K)"), "");
    EXPECT_EQ(run(*s, "INSERT INTO KORVA.TMP (K, V) VALUES (1, 'a')"), "");
    auto other = s->OpenSibling("KORVA");
    EXPECT_EQ(run(*other, "SELECT COUNT(*) FROM KORVA.TMP"), "0");
    EXPECT_EQ(run(*other, "INSERT INTO KORVA.TMP (K, V) VALUES (2, 'b')"), "");
    EXPECT_EQ(run(*other, "INSERT INTO KORVA.TMP (K, V) VALUES (3, 'abcd')"), "ORA-12899");
    EXPECT_EQ(run(*other, "INSERT INTO KORVA.TMP (V) VALUES ('c')"), "ORA-01400");
    EXPECT_EQ(run(*s, "SELECT K FROM KORVA.TMP"), "1");
    EXPECT_EQ(run(*other, "DELETE FROM KORVA.TMP"), "");
    EXPECT_EQ(run(*s, "SELECT K FROM KORVA.TMP"), "1");
    // the rows stay through a commit; a rollback undoes what its transaction wrote
    s->StartTransaction();
    EXPECT_EQ(run(*s, "INSERT INTO KORVA.TMP (K, V) VALUES (4, 'd')"), "");
    s->Rollback();
    s->StartTransaction();
    EXPECT_EQ(run(*s, "INSERT INTO KORVA.TMP (K, V) VALUES (5, 'e')"), "");
    s->Commit();
    EXPECT_EQ(run(*s, "SELECT K FROM KORVA.TMP ORDER BY K"), "1|5");
    // no column is added under the sessions' own tables; the session's rows go only at its end
    EXPECT_EQ(run(*s, "ALTER TABLE KORVA.TMP ADD (W NUMBER)"), "ORA-14450");
    EXPECT_EQ(run(*s, "CREATE GLOBAL TEMPORARY TABLE KORVA.TMP2 (A NUMBER)"), "ORA-14451");
    EXPECT_EQ(run(*s, "CREATE GLOBAL TEMPORARY TABLE KORVA.TMP2 (A NUMBER) ON COMMIT DELETE ROWS"),
              "ORA-14451");
    other.reset();
    EXPECT_EQ(run(*s, "DROP TABLE KORVA.TMP"), "");
    EXPECT_EQ(run(*s, "SELECT COUNT(*) FROM KORVA.TMP"), "ORA-00942");
    EXPECT_EQ(run(*s->OpenSibling("KORVA"), "SELECT COUNT(*) FROM KORVA.TMP"), "ORA-00942");
  }
}

// A text's SUBSTR from a literal place is the server's own substr: the planner calls no
// function per row for it, even over a sub-query (the order list's product descriptions).
TEST_F(BothBackEnds, SubstrOfASubQueryCallsNoFunctionPerRow) {
  const std::string list =
      "SELECT E.CODIGO_EMPRESA, SUBSTR((SELECT WM_CONCAT(P.OBS) FROM KORVA_VEN.PEDIDO P "
      "WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA), 1, 500) D, SUBSTR(E.RAZAO_SOCIAL, 2) R, "
      "SUBSTR(E.RAZAO_SOCIAL, 70, 3) V FROM KORVA_FIS.EMPRESA E ORDER BY 1";
  Compare({{list.c_str(), {"1", "2", "3"}},
           {"SELECT NVL(SUBSTR(RAZAO_SOCIAL, 70, 3), 'null') || SUBSTR(RAZAO_SOCIAL, 1, 4) FROM "
            "KORVA_FIS.EMPRESA ORDER BY 1",
            {}},
           {"SELECT SUBSTR((SELECT WM_CONCAT(P.OBS) FROM KORVA_VEN.PEDIDO P WHERE P.CODIGO_EMPRESA = "
            "E.CODIGO_EMPRESA), 1, 500) FROM KORVA_FIS.EMPRESA E ORDER BY E.CODIGO_EMPRESA",
            {}},
           {"SELECT SUBSTR(SEQUENCIAL_PEDIDO, 1, 1) || SUBSTR(DATA, 1, 2) FROM KORVA_VEN.PEDIDO ORDER BY 1",
            {}}});
  PGconn* c = PQconnectdb(url_.c_str());
  ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  PGresult* r = PQexec(c, ("EXPLAIN (VERBOSE, COSTS OFF) " + pg->Translate(list)).c_str());
  std::string plan;
  for (int i = 0; i < PQntuples(r); ++i) plan += std::string(PQgetvalue(r, i, 0)) + "\n";
  EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(c);
  EXPECT_EQ(plan.find("ora_substr"), std::string::npos) << plan;
  EXPECT_NE(plan.find("substr("), std::string::npos) << plan;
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

TEST_F(BothBackEndsRules, GreatestAndLeastAreNullWithANullArgument) {
  Check(GreatestLeastRules());
}

TEST_F(BothBackEndsRules, LikeHasNoEscapeUnlessGiven) {
  Check(LikeRules());
}

// Anonymous blocks run in the library's block runner on both back ends; their routines are
// the engine's C++ functions and the server's PL/pgSQL ones of the same behaviour.
class BlocksOnBoth : public BothBackEnds {
 protected:
  void SetUp() override {
    BothBackEnds::SetUp();
    if (IsSkipped()) return;
    const char* schema = R"(
CREATE TABLE KORVA_VEN.ITEM (ID NUMBER(10) PRIMARY KEY, GRUPO NUMBER(4), VALOR NUMBER(12,2), NOME VARCHAR2(20), DATA DATE);
INSERT INTO KORVA_VEN.ITEM VALUES (1, 1, 10, 'um', NULL);
INSERT INTO KORVA_VEN.ITEM VALUES (2, 1, 20, 'dois', NULL);
INSERT INTO KORVA_VEN.ITEM VALUES (3, 2, 30, 'tres', NULL);
CREATE TABLE KORVA_VEN.LOG (MSG VARCHAR2(200));
)";
    sql::AsEngineSession(local_.get())->ExecuteScript(schema);
    pg->ExecuteScript(schema);
    engine_.RegisterFunction(
        "KORVA_VEN.PKG_ITEM.TOTAL_GRUPO", {{"P_GRUPO", sql::ArgMode::In}},
        [](sql::CallContext& ctx) {
          auto st = ctx.Sess().Prepare("SELECT NVL(SUM(VALOR), 0) FROM KORVA_VEN.ITEM WHERE GRUPO = :g");
          st->Bind("g", ctx.Arg(0));
          st->Execute();
          st->Fetch();
          return st->Value(0);
        },
        sql::DataType::Number);
    engine_.RegisterProcedure("KORVA_VEN.PKG_ITEM.DOBRA",
                              {{"P_VALOR", sql::ArgMode::In}, {"P_RESULTADO", sql::ArgMode::Out}},
                              [](sql::CallContext& ctx) {
                                if (ctx.Arg(0).IsNull()) ctx.Raise(20001, "Valor não informado");
                                ctx.SetOut(1, Variant(ctx.Arg(0).AsFloat() * 2));
                                return Variant();
                              });
    engine_.RegisterProcedure("KORVA_VEN.PKG_ITEM.GRAVA_LOG", {{"P_MSG", sql::ArgMode::In}},
                              [](sql::CallContext& ctx) {
                                auto st = ctx.Sess().Prepare("INSERT INTO KORVA_VEN.LOG (MSG) VALUES (:m)");
                                st->Bind("m", ctx.Arg(0));
                                st->Execute();
                                return Variant();
                              });
    pg->ExecuteNative(R"(
CREATE FUNCTION "KORVA_VEN.PKG_ITEM.TOTAL_GRUPO"(p_grupo numeric) RETURNS numeric LANGUAGE plpgsql AS $f$
BEGIN RETURN coalesce((SELECT sum("VALOR") FROM "KORVA_VEN.ITEM" WHERE "GRUPO" = p_grupo), 0); END $f$;
CREATE FUNCTION "KORVA_VEN.PKG_ITEM.DOBRA"(p_valor numeric, OUT p_resultado numeric) LANGUAGE plpgsql AS $f$
BEGIN
  IF p_valor IS NULL THEN PERFORM ora_raise(20001, 'Valor não informado'); END IF;
  p_resultado := p_valor * 2;
END $f$;
CREATE FUNCTION "KORVA_VEN.PKG_ITEM.GRAVA_LOG"(p_msg text) RETURNS void LANGUAGE plpgsql AS $f$
BEGIN INSERT INTO "KORVA_VEN.LOG" ("MSG") VALUES (p_msg); END $f$;
)");
  }
  // Runs a block on a session; its error text, "" when it ran.
  static std::string Run(sql::Session& s, const std::string& block,
                         const std::vector<std::pair<std::string, Variant>>& binds,
                         std::unique_ptr<sql::Statement>* kept = nullptr) {
    try {
      auto st = s.Prepare(block);
      for (auto& [n, v] : binds) st->Bind(n, v);
      st->Execute();
      if (kept) *kept = std::move(st);
    } catch (const sql::OracleError& e) {
      return e.Message;
    }
    return "";
  }
  // The same checks on each back end.
  void OnBoth(const std::function<void(sql::Session&)>& check) {
    for (sql::Session* s : {local_.get(), static_cast<sql::Session*>(pg.get())}) {
      SCOPED_TRACE(s == local_.get() ? "engine" : "server");
      check(*s);
    }
  }
};

TEST_F(BlocksOnBoth, DeclarationsCursorsLoopsBranchesAndOutBinds) {
  const char* block = R"(
DECLARE
  v_total   NUMBER := 0;
  v_nome    KORVA_VEN.ITEM.NOME%TYPE;
  v_copia   v_total%TYPE;
  v_texto   VARCHAR2(200);
  v_data    DATE := TRUNC(SYSDATE);
  CURSOR c_itens(p_grupo NUMBER) IS SELECT ID, VALOR, NOME FROM KORVA_VEN.ITEM WHERE GRUPO = p_grupo ORDER BY ID;
BEGIN
  FOR rec IN c_itens(1) LOOP
    v_total := v_total + rec.valor;
    v_texto := v_texto || rec.nome || ';';
  END LOOP;
  FOR i IN 1..3 LOOP
    IF i = 1 THEN
      v_copia := 100;
    ELSIF i = 2 THEN
      v_copia := v_copia + 10;
    ELSE
      NULL;
    END IF;
  END LOOP;
  SELECT NOME INTO v_nome FROM KORVA_VEN.ITEM WHERE ID = :id;
  KORVA_VEN.PKG_ITEM.DOBRA(v_total, :dobro);
  :total := v_total;
  :texto := v_texto;
  :copia := v_copia;
  :nome := v_nome;
  :grupo := KORVA_VEN.PKG_ITEM.TOTAL_GRUPO(2);
  :data := ADD_MONTHS(v_data, 1);
END;
)";
  OnBoth([&](sql::Session& s) {
    std::unique_ptr<sql::Statement> st;
    ASSERT_EQ(Run(s, block, {{"id", Variant(3)}}, &st), "");
    EXPECT_EQ(Str(st->BindValue("total")), "30");
    EXPECT_EQ(Str(st->BindValue("TEXTO")), "um;dois;");
    EXPECT_EQ(Str(st->BindValue(":copia")), "110");
    EXPECT_EQ(Str(st->BindValue("nome")), "tres");
    EXPECT_EQ(Str(st->BindValue("dobro")), "60");
    EXPECT_EQ(Str(st->BindValue("grupo")), "30");
    EXPECT_EQ(st->BindValue("data").VarType(), varDate);
    EXPECT_EQ(Str(st->BindValue("data")), "15/01/2027 00:00:00");
  });
}

TEST_F(BlocksOnBoth, DmlInCursorLoopsAndRoutinesThatWrite) {
  OnBoth([&](sql::Session& s) {
    EXPECT_EQ(Run(s, R"(BEGIN
  FOR r IN (SELECT ID, VALOR FROM KORVA_VEN.ITEM WHERE GRUPO = :1) LOOP
    UPDATE KORVA_VEN.ITEM SET VALOR = r.VALOR * 10 WHERE ID = r.ID;
    KORVA_VEN.PKG_ITEM.GRAVA_LOG('item ' || r.ID || ' ' || SQL%ROWCOUNT);
  END LOOP;
END;)",
                  {{"1", Variant(1)}}),
              "");
    EXPECT_EQ(FirstColumn(s, "SELECT VALOR FROM KORVA_VEN.ITEM ORDER BY ID"),
              (std::vector<std::string>{"100", "200", "30"}));
    EXPECT_EQ(FirstColumn(s, "SELECT MSG FROM KORVA_VEN.LOG ORDER BY 1"),
              (std::vector<std::string>{"item 1 1", "item 2 1"}));
  });
}

TEST_F(BlocksOnBoth, ErrorsHandlersAndApplicationErrors) {
  struct Case {
    const char* block;
    const char* error;  // "" when it runs
    const char* result;  // :r after it
  } cases[] = {
      {"DECLARE v NUMBER; BEGIN SELECT VALOR INTO v FROM KORVA_VEN.ITEM WHERE ID = 99; END;",
       "ORA-01403: no data found", ""},
      {"DECLARE v NUMBER; BEGIN SELECT VALOR INTO v FROM KORVA_VEN.ITEM WHERE GRUPO = 1; END;",
       "ORA-01422: exact fetch returns more than requested number of rows", ""},
      {"DECLARE v NUMBER; BEGIN SELECT VALOR INTO v FROM KORVA_VEN.ITEM WHERE ID = 99; "
       "EXCEPTION WHEN NO_DATA_FOUND THEN :r := 'nada'; END;",
       "", "nada"},
      {"DECLARE n NUMBER; BEGIN n := 1 / 0; EXCEPTION WHEN OTHERS THEN :r := SQLERRM; END;", "",
       "ORA-01476: divisor is equal to zero"},
      {"DECLARE erro EXCEPTION; BEGIN RAISE erro; EXCEPTION WHEN erro THEN :r := 'capturado'; END;", "",
       "capturado"},
      {"BEGIN RAISE_APPLICATION_ERROR(-20001, 'Pedido ' || 5 || ' bloqueado'); END;",
       "ORA-20001: Pedido 5 bloqueado", ""},
      {"DECLARE x NUMBER; BEGIN KORVA_VEN.PKG_ITEM.DOBRA(NULL, x); END;", "ORA-20001: Valor não informado", ""},
      {"BEGIN KORVA_VEN.PKG_ITEM.DOBRA(NULL, :r); EXCEPTION WHEN OTHERS THEN :r := SQLCODE; END;", "", "-20001"},
      // a failed statement in a handled block leaves the rest of the block's work
      {"BEGIN INSERT INTO KORVA_VEN.LOG (MSG) VALUES ('antes'); BEGIN INSERT INTO KORVA_VEN.ITEM (ID) VALUES (1); "
       "EXCEPTION WHEN DUP_VAL_ON_INDEX THEN :r := 'duplicado'; END; "
       "SELECT COUNT(*) INTO :n FROM KORVA_VEN.LOG; :r := :r || ' ' || :n; END;",
       "", "duplicado 1"},
      {"BEGIN KORVA_VEN.PKG_ITEM.NAO_EXISTE; END;",
       "ORA-06550: PLS-00201: identifier 'KORVA_VEN.PKG_ITEM.NAO_EXISTE' must be declared", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    OnBoth([&](sql::Session& s) {
      std::unique_ptr<sql::Statement> st;
      EXPECT_EQ(Run(s, c.block, {}, &st), c.error);
      if (st) {
        EXPECT_EQ(st->BindValue("r").IsNull() ? "" : Str(st->BindValue("r")), c.result);
      }
      s.ExecuteDirect("DELETE FROM KORVA_VEN.LOG");
    });
  }
}

TEST_F(BlocksOnBoth, ABlockIsOneStatementOfItsTransaction) {
  OnBoth([&](sql::Session& s) {
    auto other = s.OpenSibling("KORVA");
    auto count = [&] { return FirstColumn(*other, "SELECT COUNT(*) FROM KORVA_VEN.LOG")[0]; };
    // outside a transaction a block's work is kept when it succeeds, and goes when it fails
    EXPECT_EQ(Run(s, "BEGIN INSERT INTO KORVA_VEN.LOG (MSG) VALUES ('ok'); END;", {}), "");
    EXPECT_FALSE(s.InTransaction());
    EXPECT_EQ(count(), "1");
    EXPECT_NE(Run(s, "BEGIN INSERT INTO KORVA_VEN.LOG (MSG) VALUES ('x'); INSERT INTO KORVA_VEN.ITEM (ID) VALUES (1); END;", {}),
              "");
    EXPECT_EQ(count(), "1");
    // inside one, a failed block undoes only its own work
    s.StartTransaction();
    s.ExecuteDirect("INSERT INTO KORVA_VEN.LOG (MSG) VALUES ('antes')");
    EXPECT_NE(Run(s, "BEGIN INSERT INTO KORVA_VEN.LOG (MSG) VALUES ('bloco'); INSERT INTO KORVA_VEN.ITEM (ID) VALUES (1); END;", {}),
              "");
    EXPECT_TRUE(s.InTransaction());
    EXPECT_EQ(FirstColumn(s, "SELECT MSG FROM KORVA_VEN.LOG ORDER BY MSG"), (std::vector<std::string>{"antes", "ok"}));
    EXPECT_EQ(count(), "1");
    // a COMMIT inside a block ends the session's transaction, and the data layer sees that
    EXPECT_EQ(Run(s, "BEGIN INSERT INTO KORVA_VEN.LOG (MSG) VALUES ('no bloco'); COMMIT; END;", {}), "");
    EXPECT_FALSE(s.InTransaction());
    EXPECT_EQ(count(), "3");
    s.ExecuteDirect("DELETE FROM KORVA_VEN.LOG");
  });
}

// The purchase order's instalments, as its window's block makes them.
TEST_F(BlocksOnBoth, InstalmentGeneratorShape) {
  sql::AsEngineSession(local_.get())->ExecuteScript(parcelas::kEsquema);
  pg->ExecuteScript(parcelas::kEsquema);
  OnBoth([&](sql::Session& s) {
    EXPECT_EQ(Run(s, parcelas::kBloco,
                  {{"ID", Variant(1)},
                   {"PREVISAO", Variant::FromDate(EncodeDate(2026, 12, 20))},
                   {"VALOR_TOTAL", Variant(1000.01)}}),
              "");
    EXPECT_EQ(FirstColumn(s, parcelas::kConsulta),
              (std::vector<std::string>{"1 10 19/01/2027 300", "2 20 18/02/2027 300", "3 30 20/12/2026 400.01"}));
  });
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

// In a transaction each statement carries its own savepoint to the server: a failure, at its
// first run (a bind of no type, prepared again with its value's type) or later, undoes only
// that statement.
TEST_F(PgTest, InATransactionEachStatementUndoesOnlyItselfWhateverFails) {
  pg->ExecuteScript("CREATE TABLE KORVA.T (ID NUMBER(6) PRIMARY KEY, V NUMBER(6));");
  pg->StartTransaction();
  auto ins = pg->Prepare("INSERT INTO KORVA.T (ID, V) VALUES (:id, :v)");
  ins->Bind("id", Variant(1));
  ins->Bind("v", Variant(10));
  ins->Execute();
  auto sum = pg->Prepare("SELECT :a + :b FROM DUAL");  // nothing tells the binds' types
  sum->Bind("a", Variant(2));
  sum->Bind("b", Variant(3));
  sum->Execute();
  ASSERT_TRUE(sum->Fetch());
  EXPECT_EQ(Str(sum->Value(0)), "5");
  ins->Bind("v", Variant(11));
  EXPECT_THROW(ins->Execute(), sql::OracleError);  // the key again
  EXPECT_EQ(Error("UPDATE KORVA.T SET V = V / 0"), "ORA-01476: divisor is equal to zero");
  ins->Bind("id", Variant(2));
  ins->Execute();
  pg->Commit();
  EXPECT_EQ(FirstColumn(*pg, "SELECT ID || ':' || V FROM KORVA.T ORDER BY ID"),
            (std::vector<std::string>{"1:10", "2:11"}));
}

// A query that changes nothing leaves its savepoint for the statements after it: whatever
// ran before, a failed statement still undoes only itself, and what changed before it stays,
// whether it was a write, a block, a query calling a routine that writes, or text sent as it is.
TEST_F(PgTest, AFailedStatementUndoesOnlyItselfAfterQueriesThatChangedNothing) {
  pg->ExecuteScript("CREATE TABLE KORVA.T (ID NUMBER(6) PRIMARY KEY, V NUMBER(6));");
  pg->ExecuteNative(
      "CREATE FUNCTION \"KORVA.GRAVA\"(p numeric) RETURNS numeric LANGUAGE plpgsql AS $f$ "
      "BEGIN INSERT INTO \"KORVA.T\" (\"ID\", \"V\") VALUES (p, 0); RETURN p; END $f$");
  const std::string fails = "SELECT 1 / (ID - ID) FROM KORVA.T";  // divides by zero once a row is there
  const struct {
    const char* name;
    std::vector<std::string> steps;  // each run in one transaction; `fails` fails
    const char* kept;                // the rows after the commit
  } cases[] = {
      {"queries, then a failed one, then a write",
       {"INSERT INTO KORVA.T VALUES (1, 1)", "SELECT COUNT(*) FROM KORVA.T", fails, "SELECT V FROM KORVA.T",
        fails, "INSERT INTO KORVA.T VALUES (2, 2)"},
       "1:1 2:2"},
      {"a write after queries, then a failed query",
       {"SELECT COUNT(*) FROM KORVA.T", "INSERT INTO KORVA.T VALUES (1, 1)", fails,
        "UPDATE KORVA.T SET V = 5 WHERE ID = 1", fails},
       "1:5"},
      {"a failed write after queries",
       {"INSERT INTO KORVA.T VALUES (1, 1)", "SELECT COUNT(*) FROM KORVA.T", "INSERT INTO KORVA.T VALUES (1, 9)",
        "SELECT COUNT(*) FROM KORVA.T", "INSERT INTO KORVA.T VALUES (2, 2)"},
       "1:1 2:2"},
      {"a block's write between queries",
       {"INSERT INTO KORVA.T VALUES (1, 1)", "SELECT COUNT(*) FROM KORVA.T",
        "BEGIN UPDATE KORVA.T SET V = 7 WHERE ID = 1; END;", fails},
       "1:7"},
      {"a query calling a routine that writes",
       {"INSERT INTO KORVA.T VALUES (1, 1)", "SELECT COUNT(*) FROM KORVA.T", "SELECT KORVA.GRAVA(3) FROM DUAL",
        fails},
       "1:1 3:0"},
      {"a query locking rows, then a failed write",
       {"INSERT INTO KORVA.T VALUES (1, 1)", "SELECT V FROM KORVA.T WHERE ID = 1 FOR UPDATE",
        "INSERT INTO KORVA.T VALUES (1, 9)", "UPDATE KORVA.T SET V = 4 WHERE ID = 1"},
       "1:4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pg->ExecuteNative("DELETE FROM \"KORVA.T\"");
    pg->StartTransaction();
    for (const std::string& step : c.steps) {
      SCOPED_TRACE(step);
      const std::string error = Error(step);
      if (step == fails || step.find("VALUES (1, 9)") != std::string::npos)
        EXPECT_NE(error, "");
      else
        EXPECT_EQ(error, "");
    }
    pg->Commit();
    std::string rows;
    for (const std::string& r : FirstColumn(*pg, "SELECT ID || ':' || V FROM KORVA.T ORDER BY ID"))
      rows += (rows.empty() ? "" : " ") + r;
    EXPECT_EQ(rows, c.kept);
  }
}

// A statement is prepared on the server once and run by its name; when its table changes
// under it (another session alters a column's type), it is prepared again and runs, in a
// transaction or not.
TEST_F(PgTest, APreparedStatementSurvivesATableChange) {
  pg->ExecuteScript("CREATE TABLE KORVA.T (ID NUMBER(6), NOME VARCHAR2(10));\nINSERT INTO KORVA.T VALUES (1, 'um');");
  auto other = pg->OpenSibling("KORVA");
  auto q = pg->Prepare("SELECT ID, NOME FROM KORVA.T WHERE NOME = :n");
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "outside one");
    q->Bind("n", Variant("um"));
    q->Execute();
    ASSERT_TRUE(q->Fetch());
    EXPECT_EQ(Str(q->Value(0)), "1");
    EXPECT_FALSE(q->Fetch());
    sql::AsPostgresSession(other.get())->ExecuteNative(inTransaction ? "ALTER TABLE \"KORVA.T\" ALTER COLUMN \"NOME\" TYPE varchar(20)"
                                       : "ALTER TABLE \"KORVA.T\" ALTER COLUMN \"ID\" TYPE numeric(9,2)");
    if (inTransaction) pg->StartTransaction();
    q->Execute();
    ASSERT_TRUE(q->Fetch());
    EXPECT_EQ(Str(q->Value(0)), "1");
    EXPECT_FALSE(q->Fetch());
    if (inTransaction) pg->Commit();
  }
}

// A transaction's BEGIN goes with its first statement and each statement's savepoint with the
// statement: two statements and the commit are three round trips, a transaction nothing ran
// in is none, and a failed first statement still leaves the transaction open, undoing only
// itself. What the session sends is logged without its own savepoints.
TEST_F(PgTest, RoundTripsOfATransactionAndWhatItSends) {
  pg->ExecuteScript("CREATE TABLE KORVA.T (ID NUMBER(6) PRIMARY KEY, V NUMBER(6));");
  auto ins = pg->Prepare("INSERT INTO KORVA.T (ID, V) VALUES (:id, :v)");
  auto insert = [&](int id) {
    ins->Bind("id", Variant(id));
    ins->Bind("v", Variant(id * 10));
    ins->Execute();
  };
  insert(1);  // prepared
  long before = pg->RoundTrips();
  std::vector<sql::SentStatement> sent;
  pg->SetSentLog(&sent);
  pg->StartTransaction();
  insert(2);
  insert(3);
  pg->Commit();
  pg->SetSentLog(nullptr);
  EXPECT_EQ(pg->RoundTrips() - before, 3);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].text, "BEGIN");
  EXPECT_EQ(sent[1].text, sent[2].text);
  EXPECT_EQ(sent[1].text.rfind("INSERT INTO", 0), 0u) << sent[1].text;
  EXPECT_EQ(sent[2].values, (std::vector<std::optional<std::string>>{"3", "30"}));
  EXPECT_EQ(sent[3].text, "COMMIT");
  before = pg->RoundTrips();
  pg->StartTransaction();
  pg->Commit();
  pg->StartTransaction();
  pg->Rollback();
  EXPECT_EQ(pg->RoundTrips() - before, 0);
  pg->StartTransaction();
  EXPECT_EQ(Error("INSERT INTO KORVA.T (ID, V) VALUES (1, 0)").substr(0, 9), "ORA-00001");
  EXPECT_TRUE(pg->InTransaction());
  insert(4);
  EXPECT_EQ(FirstColumn(*pg->OpenSibling("KORVA"), "SELECT COUNT(*) FROM KORVA.T"), std::vector<std::string>{"3"});
  pg->Rollback();
  EXPECT_EQ(FirstColumn(*pg, "SELECT COUNT(*) FROM KORVA.T"), std::vector<std::string>{"3"});
}

// A block's transaction begins with its first piece. A piece that is an expression of its
// binds alone (an IF on a variable) is asked of the server once for the same values: a block that
// then sends nothing costs no round trip. A piece that reads a table is asked every time.
TEST_F(PgTest, ABlocksPiecesAskTheServerOnlyWhatItAlonesKnows) {
  pg->ExecuteScript("CREATE TABLE KORVA.T (ID NUMBER(6), V NUMBER(6));\nINSERT INTO KORVA.T VALUES (1, 10);");
  auto b = pg->Prepare(
      "DECLARE n NUMBER := :v; BEGIN IF n = 1 THEN UPDATE KORVA.T SET V = V + 1 WHERE ID = 1; END IF; END;");
  const auto trips = [&](int v) {
    const long before = pg->RoundTrips();
    b->Bind("v", Variant(v));
    b->Execute();
    return pg->RoundTrips() - before;
  };
  trips(1);
  EXPECT_EQ(trips(1), 2);  // the UPDATE with the block's BEGIN; its COMMIT
  EXPECT_EQ(FirstColumn(*pg, "SELECT V FROM KORVA.T"), std::vector<std::string>{"12"});
  trips(2);
  EXPECT_EQ(trips(2), 0);
  EXPECT_EQ(FirstColumn(*pg, "SELECT V FROM KORVA.T"), std::vector<std::string>{"12"});
  pg->StartTransaction();  // in a transaction as well
  EXPECT_EQ(trips(2), 0);
  EXPECT_EQ(trips(1), 2);  // the UPDATE with the BEGIN and the block's savepoint; its release
  pg->Rollback();
  EXPECT_EQ(FirstColumn(*pg, "SELECT V FROM KORVA.T"), std::vector<std::string>{"12"});
  auto count = pg->Prepare("DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM KORVA.T WHERE V = :v; :r := n; END;");
  for (const char* want : {"1", "2"}) {
    count->Bind("v", Variant(12));
    count->Execute();
    EXPECT_EQ(Str(count->BindValue("r")), want);
    pg->ExecuteDirect("INSERT INTO KORVA.T VALUES (2, 12)");
  }
}

// A block's piece is prepared on the server too: when its table changes under it, it is
// prepared again and runs, in a transaction or not.
TEST_F(PgTest, ABlocksPreparedPieceSurvivesATableChange) {
  pg->ExecuteScript("CREATE TABLE KORVA.T (ID NUMBER(6), NOME VARCHAR2(10));\nINSERT INTO KORVA.T VALUES (1, 'um');");
  auto other = pg->OpenSibling("KORVA");
  auto b = pg->Prepare("DECLARE v VARCHAR2(20); BEGIN SELECT NOME INTO v FROM KORVA.T WHERE ID = 1; :r := v; END;");
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "outside one");
    b->Execute();
    EXPECT_EQ(Str(b->BindValue("r")), "um");
    sql::AsPostgresSession(other.get())
        ->ExecuteNative(std::string("ALTER TABLE \"KORVA.T\" ALTER COLUMN \"NOME\" TYPE varchar(") +
                        (inTransaction ? "30)" : "20)"));
    if (inTransaction) pg->StartTransaction();
    b->Execute();
    EXPECT_EQ(Str(b->BindValue("r")), "um");
    if (inTransaction) pg->Commit();
  }
}

// The server's dates and times come back as the dates they are, to the second.
TEST_F(PgTest, DatesReadBackToTheSecond) {
  for (const char* text : {"05/03/2026 00:00:00", "31/12/1999 23:59:59", "01/01/0001 00:00:01", "29/02/2028 13:45:07"}) {
    SCOPED_TRACE(text);
    auto st = pg->Prepare("SELECT TO_DATE(:t, 'DD/MM/YYYY HH24:MI:SS'), TRUNC(TO_DATE(:t, 'DD/MM/YYYY HH24:MI:SS')) FROM DUAL");
    st->Bind("t", Variant(text));
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    ASSERT_EQ(st->Value(0).VarType(), varDate);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", st->Value(0).AsDateTime()), text);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", st->Value(1).AsDateTime()), std::string(text).substr(0, 10) + " 00:00:00");
  }
}

// A query's rows come off the connection as they are read; another statement in between
// finds them set aside, and a query left half read is no hindrance.
TEST_F(PgTest, RowsReadAsFetchedAndSetAsideForAnotherStatement) {
  pg->ExecuteScript("CREATE TABLE KORVA.T (ID NUMBER(6));");
  pg->ExecuteNative("INSERT INTO \"KORVA.T\" SELECT generate_series(1, 3000)");
  auto q = pg->Prepare("SELECT ID FROM KORVA.T ORDER BY ID");
  q->Execute();
  long total = 0;
  int rows = 0;
  while (q->Fetch()) {
    total += q->Value(0).AsInt64();
    if (++rows == 10) {
      EXPECT_EQ(FirstColumn(*pg, "SELECT COUNT(*) FROM KORVA.T"), std::vector<std::string>{"3000"});
    }
  }
  EXPECT_EQ(rows, 3000);
  EXPECT_EQ(total, 3000L * 3001 / 2);
  q->Execute();
  ASSERT_TRUE(q->Fetch());
  auto half = pg->Prepare("SELECT ID FROM KORVA.T WHERE ID > 1000");
  half->Execute();
  ASSERT_TRUE(half->Fetch());
  half.reset();
  EXPECT_EQ(Error("SELECT 1 / 0 FROM KORVA.T"), "ORA-01476: divisor is equal to zero");
  ASSERT_TRUE(q->Fetch());
  EXPECT_EQ(Str(q->Value(0)), "2");
}

// A statement is planned by the server once and run by that plan, but a query that read many
// rows is planned for its values at each run: the plan for any values, which the server takes
// after five runs, is priced by guesses the values would correct. Either way it reads the same.
TEST_F(PgTest, AQueryOfManyRowsIsPlannedForItsValuesAtEachRun) {
  pg->ExecuteScript("CREATE TABLE KORVA.T (ID NUMBER(6));");
  pg->ExecuteNative("INSERT INTO \"KORVA.T\" SELECT generate_series(1, 3000)");
  // the session's own prepared statements, by their text
  pg->ExecuteNative("CREATE VIEW \"KORVA.PREPARADOS\" AS SELECT statement AS \"TEXTO\", "
                    "generic_plans AS \"GENERICOS\", custom_plans AS \"PROPRIOS\" FROM pg_prepared_statements");
  // the runs of a statement by its name
  const auto runs = [&](const std::string& text) {
    return FirstColumn(*pg, "SELECT SUM(GENERICOS + PROPRIOS) FROM KORVA.PREPARADOS WHERE TEXTO = '" +
                                pg->Translate(text) + "'");
  };
  const std::string many = "SELECT ID FROM KORVA.T WHERE ID > :n", few = "SELECT ID FROM KORVA.T WHERE ID = :n";
  auto qMany = pg->Prepare(many), qFew = pg->Prepare(few);
  for (int run = 0; run < 8; ++run) {
    if (run == 4) pg->StartTransaction();
    for (auto* q : {qMany.get(), qFew.get()}) {
      q->Bind("n", Variant(q == qMany.get() ? 0 : 7));
      q->Execute();
      int rows = 0;
      while (q->Fetch()) ++rows;
      EXPECT_EQ(rows, q == qMany.get() ? 3000 : 1);
    }
  }
  pg->Commit();
  EXPECT_EQ(runs(many), std::vector<std::string>{"1"});  // prepared and run once, then planned each run
  EXPECT_EQ(runs(few), std::vector<std::string>{"8"});   // by the server's kept plan each time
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
