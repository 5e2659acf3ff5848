// Anonymous blocks and database routines.
#include "platform/sql/parcelas_case.h"
#include "platform/sql/sql_fixture.h"

namespace {

// Runs PL/SQL blocks on the embedded engine, over a small item table and a log table made afresh
// by each set-up. The routines the blocks call are C++ lambdas registered with the engine under
// package names; they reach the tables through the session in their call context. A test passes
// its input as binds and checks the outcome in the statement's binds after the run, or by querying
// the tables. Blocks expected to fail go through Error or a try, since Run lets the exception out.
class Blocks : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    // Tests count on these rows: group 1 holds two items (10 + 20 = 30) and group 2 a single one
    // (30), so a filter on GRUPO = 1 gives several rows and one on ID at most one.
    Script(R"(
CREATE TABLE KORVA_VEN.ITEM (ID NUMBER(10) PRIMARY KEY, GRUPO NUMBER(4), VALOR NUMBER(12,2), NOME VARCHAR2(20), DATA DATE);
INSERT INTO KORVA_VEN.ITEM VALUES (1, 1, 10, 'um', NULL);
INSERT INTO KORVA_VEN.ITEM VALUES (2, 1, 20, 'dois', NULL);
INSERT INTO KORVA_VEN.ITEM VALUES (3, 2, 30, 'tres', NULL);
CREATE TABLE KORVA_VEN.LOG (MSG VARCHAR2(200));
)");
    // a package function reading the table, a procedure with IN and OUT arguments
    engine.RegisterFunction(
        "KORVA_VEN.PKG_ITEM.TOTAL_GRUPO", {{"P_GRUPO", sql::ArgMode::In}},
        [](sql::CallContext& ctx) {
          // SUM over no rows is NULL, which NVL turns into 0. An aggregate without GROUP BY gives
          // exactly one row, so the Fetch below needs no check.
          auto st = ctx.Sess().Prepare("SELECT NVL(SUM(VALOR), 0) FROM KORVA_VEN.ITEM WHERE GRUPO = :g");
          st->Bind("g", ctx.Arg(0));
          st->Execute();
          st->Fetch();
          return st->Value(0);
        },
        sql::DataType::Number);
    engine.RegisterFunction(
        "KORVA_VEN.PKG_ITEM.CONTA", {}, [](sql::CallContext&) { return Variant(3); }, sql::DataType::Number);
    engine.RegisterProcedure("KORVA_VEN.PKG_ITEM.DOBRA",
                             {{"P_VALOR", sql::ArgMode::In}, {"P_RESULTADO", sql::ArgMode::Out}},
                             [](sql::CallContext& ctx) {
                               // The null check comes before AsFloat so that a missing value is
                               // reported as an application error. The code is given as positive
                               // 20001 and shows up as ORA-20001 in the message.
                               if (ctx.Arg(0).IsNull()) ctx.Raise(20001, "Valor não informado");
                               // Arguments are numbered from 0 in the order registered, so 1 is
                               // P_RESULTADO. The result travels only through it; the returned
                               // Variant is empty.
                               ctx.SetOut(1, Variant(ctx.Arg(0).AsFloat() * 2));
                               return Variant();
                             });
    engine.RegisterProcedure("KORVA_VEN.PKG_ITEM.GRAVA_LOG", {{"P_MSG", sql::ArgMode::In}},
                             [](sql::CallContext& ctx) {
                               auto st = ctx.Sess().Prepare("INSERT INTO KORVA_VEN.LOG (MSG) VALUES (:m)");
                               st->Bind("m", ctx.Arg(0));
                               st->Execute();
                               return Variant();
                             });
  }
  // Returns the executed statement because the values a block assigns to its binds, such as
  // :total, are read from it afterwards. Only input binds need to be passed.
  std::unique_ptr<sql::Statement> Run(const std::string& block,
                                      const std::vector<std::pair<std::string, Variant>>& binds = {}) {
    auto st = s->Prepare(block);
    for (auto& [n, v] : binds) st->Bind(n, v);
    st->Execute();
    return st;
  }
};

TEST_F(Blocks, DeclarationsCursorsLoopsAndBranches) {
  auto st = Run(R"(
DECLARE
  v_total   NUMBER := 0;
  v_nome    KORVA_VEN.ITEM.NOME%TYPE;
  v_copia   v_total%TYPE;
  v_texto   VARCHAR2(200);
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
  :total := v_total;
  :texto := v_texto;
  :copia := v_copia;
  :nome := v_nome;
END;
)",
                {{"id", Variant(3)}});
  EXPECT_EQ(Str(st->BindValue("total")), "30");
  // Binds are found whatever the case of the name, and with or without the leading colon, as the
  // next line does.
  EXPECT_EQ(Str(st->BindValue("TEXTO")), "um;dois;");
  // 100 from the first pass, plus 10 from the second; the third reaches the ELSE, whose NULL
  // statement changes nothing.
  EXPECT_EQ(Str(st->BindValue(":copia")), "110");
  EXPECT_EQ(Str(st->BindValue("nome")), "tres");
}

TEST_F(Blocks, DmlWithVariablesAndCursorForOverAQuery) {
  Run(R"(BEGIN
  FOR r IN (SELECT ID, VALOR FROM KORVA_VEN.ITEM WHERE GRUPO = :1) LOOP
    UPDATE KORVA_VEN.ITEM SET VALOR = r.VALOR * 10 WHERE ID = r.ID;
    INSERT INTO KORVA_VEN.LOG (MSG) VALUES ('item ' || r.ID);
  END LOOP;
END;)",
      {{"1", Variant(1)}});
  // Each row of group 1 is multiplied once, although the loop updates the table its own query
  // reads: 10 becomes 100 and 20 becomes 200, while item 3 stays at 30.
  EXPECT_EQ(Col("SELECT VALOR FROM KORVA_VEN.ITEM ORDER BY ID"),
            (std::vector<std::string>{"100", "200", "30"}));
  EXPECT_EQ(Col("SELECT MSG FROM KORVA_VEN.LOG ORDER BY 1"), (std::vector<std::string>{"item 1", "item 2"}));
}

TEST_F(Blocks, SelectIntoNeedsExactlyOneRow) {
  struct Case {
    const char* where;
    const char* error;
  } cases[] = {{"ID = 99", "ORA-01403: no data found"},
               {"GRUPO = 1", "ORA-01422: exact fetch returns more than requested number of rows"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(Error(std::string("DECLARE v NUMBER; BEGIN SELECT VALOR INTO v FROM KORVA_VEN.ITEM WHERE ") +
                    c.where + "; END;"),
              c.error);
  }
  // a handler catches it
  auto st =
      Run("DECLARE v NUMBER; BEGIN SELECT VALOR INTO v FROM KORVA_VEN.ITEM WHERE ID = 99; "
          "EXCEPTION WHEN NO_DATA_FOUND THEN :r := 'nada'; END;");
  EXPECT_EQ(Str(st->BindValue("r")), "nada");
}

TEST_F(Blocks, RoutinesWithAndWithoutParentheses) {
  EXPECT_EQ(One("SELECT KORVA_VEN.PKG_ITEM.TOTAL_GRUPO(1) FROM DUAL"), "30");
  // Lower case and no schema: the name still resolves to the KORVA_VEN package.
  EXPECT_EQ(One("SELECT pkg_item.total_grupo(2) FROM DUAL"), "30");
  EXPECT_EQ(One("SELECT KORVA_VEN.PKG_ITEM.CONTA FROM DUAL"), "3");
  EXPECT_EQ(One("SELECT KORVA_VEN.PKG_ITEM.CONTA() FROM DUAL"), "3");
  auto st = Run("BEGIN KORVA_VEN.PKG_ITEM.DOBRA(:v, :r); :c := KORVA_VEN.PKG_ITEM.CONTA; END;",
                {{"v", Variant(21)}});
  EXPECT_EQ(Str(st->BindValue("r")), "42");
  EXPECT_EQ(Str(st->BindValue("c")), "3");
  auto st2 =
      Run("DECLARE x NUMBER; BEGIN KORVA_VEN.PKG_ITEM.DOBRA(5, x); KORVA_VEN.PKG_ITEM.GRAVA_LOG('x=' || x); "
          "END;");
  EXPECT_EQ(One("SELECT MSG FROM KORVA_VEN.LOG"), "x=10");
  // Only the error code is compared, as the rest of the message depends on the identifier.
  EXPECT_EQ(Error("BEGIN KORVA_VEN.PKG_ITEM.NAO_EXISTE; END;").substr(0, 9), "ORA-06550");
}

TEST_F(Blocks, ApplicationErrors) {
  auto st = s->Prepare("BEGIN RAISE_APPLICATION_ERROR(-20001, 'Pedido ' || :n || ' bloqueado'); END;");
  st->Bind("n", Variant(5));
  try {
    st->Execute();
    FAIL();
  } catch (const sql::OracleError& e) {
    EXPECT_EQ(e.Message, "ORA-20001: Pedido 5 bloqueado");
    EXPECT_EQ(e.Code, 20001);
  }
  // a routine that fails raises its ORA text through SQL and through blocks
  EXPECT_EQ(Error("BEGIN KORVA_VEN.PKG_ITEM.DOBRA(NULL, :r); END;"), "ORA-20001: Valor não informado");
}

TEST_F(Blocks, CommitInsideABlockEndsTheTransaction) {
  s->StartTransaction();
  Exec("INSERT INTO KORVA_VEN.LOG (MSG) VALUES ('antes')");
  Run("BEGIN INSERT INTO KORVA_VEN.LOG (MSG) VALUES ('no bloco'); COMMIT; END;");
  EXPECT_FALSE(s->InTransaction());
  // A second session sees only committed rows, so a count of 2 proves that the block's COMMIT also
  // kept 'antes', written before the block ran.
  auto other = s->OpenSibling("KORVA");
  auto q = other->Prepare("SELECT COUNT(*) FROM KORVA_VEN.LOG");
  q->Execute();
  q->Fetch();
  EXPECT_EQ(q->Value(0).AsInteger(), 2);
}

TEST_F(Blocks, AFailingBlockUndoesOnlyItsOwnWork) {
  s->StartTransaction();
  Exec("INSERT INTO KORVA_VEN.LOG (MSG) VALUES ('antes')");
  // The second insert repeats key 1 and fails, so the block's first insert must go with it, while
  // 'antes' and the open transaction remain.
  EXPECT_NE(Error("BEGIN INSERT INTO KORVA_VEN.LOG (MSG) VALUES ('bloco'); INSERT INTO KORVA_VEN.ITEM (ID) "
                  "VALUES (1); END;"),
            "");
  EXPECT_TRUE(s->InTransaction());
  EXPECT_EQ(Col("SELECT MSG FROM KORVA_VEN.LOG"), (std::vector<std::string>{"antes"}));
  // Removes 'antes' too, which is why the last check finds 'ok' alone.
  s->Rollback();
  // outside a transaction a block's work is kept when it succeeds
  Run("BEGIN INSERT INTO KORVA_VEN.LOG (MSG) VALUES ('ok'); END;");
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(Col("SELECT MSG FROM KORVA_VEN.LOG"), (std::vector<std::string>{"ok"}));
}

TEST_F(Blocks, WhileLoopsExitAndOthersHandler) {
  auto st = Run(R"(DECLARE
  n NUMBER := 0;
  erro EXCEPTION;
BEGIN
  WHILE n < 10 LOOP
    n := n + 1;
    EXIT WHEN n = 4;
  END LOOP;
  :n := n;
  BEGIN
    RAISE erro;
  EXCEPTION
    WHEN erro THEN :e := 'capturado';
  END;
  BEGIN
    n := 1 / 0;
  EXCEPTION
    WHEN OTHERS THEN :z := SQLERRM;
  END;
END;)");
  // EXIT WHEN leaves the loop at 4, well before the WHILE condition would turn false at 10. The
  // variable n and the bind :n are separate.
  EXPECT_EQ(Str(st->BindValue("n")), "4");
  EXPECT_EQ(Str(st->BindValue("e")), "capturado");
  // Each nested block handles its own exception, so execution carries on to the next one, and
  // SQLERRM holds the full message with its code.
  EXPECT_EQ(Str(st->BindValue("z")), "ORA-01476: divisor is equal to zero");
}

TEST_F(Blocks, InstalmentGeneratorShape) {
  Script(parcelas::kEsquema);
  Run(parcelas::kBloco,
      {{"ID", Variant(1)},
       {"PREVISAO", Variant::FromDate(EncodeDate(2026, 12, 20))},
       {"VALOR_TOTAL", Variant(1000.01)}});
  // From 20/12/2026, 30 days on is 19/01/2027 and 60 days on is 18/02/2027. The amounts add up to
  // the total exactly: 300 + 300 + 400.01 = 1000.01.
  EXPECT_EQ(
      Col(parcelas::kConsulta),
      (std::vector<std::string>{"1 10 19/01/2027 300", "2 20 18/02/2027 300", "3 30 20/12/2026 400.01"}));
}

TEST_F(Blocks, DateVariablesKeepTheirType) {
  auto st = Run(R"(DECLARE
  d DATE := TRUNC(SYSDATE);
BEGIN
  d := ADD_MONTHS(d, 1);
  UPDATE KORVA_VEN.ITEM SET DATA = d WHERE ID = 1;
  :d := d;
END;)");
  // The type is checked apart from the text, because a date turned into a string or a number on
  // its way through the variable could go unnoticed.
  EXPECT_EQ(st->BindValue("d").VarType(), varDate);
  // TRUNC drops the time of day and ADD_MONTHS moves 15/12/2026 into the next year.
  EXPECT_EQ(Str(st->BindValue("d")), "15/01/2027 00:00:00");
  EXPECT_EQ(Str(Val("SELECT DATA FROM KORVA_VEN.ITEM WHERE ID = 1")), "15/01/2027 00:00:00");
}

}  // namespace
