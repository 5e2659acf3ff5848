// Oracle constructs, each against Oracle's own result on a small fixture.
#include "platform/sql/oracle_cases.h"
#include "platform/sql/sql_fixture.h"

namespace {

using Case = OracleCase;

class OracleDialect : public SqlTest {
 protected:
  void RunCases(const std::vector<Case>& cases);
  // The base SetUp comes first because Script needs the open session.
  void SetUp() override {
    SqlTest::SetUp();
    Script(kOracleCasesSchema);
  }
};

TEST_F(OracleDialect, Functions) {
  RunCases(FunctionCases());
}

TEST_F(OracleDialect, NullRules) {
  RunCases(NullRuleCases());
}

TEST_F(OracleDialect, JoinsRownumAndAnalytics) {
  RunCases(JoinRownumAndAnalyticCases());
}

TEST_F(OracleDialect, DatesAndImplicitConversion) {
  RunCases(DateAndConversionCases());
}

TEST_F(OracleDialect, QuotedAliasesKeepTheirText) {
  auto st = s->Prepare(
      "SELECT CODIGO_EMPRESA \"Código\", razao_social nome, count(*) over () FROM KORVA_FIS.EMPRESA");
  st->Execute();
  // A quoted alias keeps its case and accents and an unquoted one is folded to upper case. A
  // column without an alias is named by its expression, upper-cased and with the blanks removed.
  EXPECT_EQ(st->Column(0).Name, "Código");
  EXPECT_EQ(st->Column(1).Name, "NOME");
  EXPECT_EQ(st->Column(2).Name, "COUNT(*)OVER()");
}

TEST_F(OracleDialect, DmlForms) {
  Exec("DELETE KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 12");
  Exec("UPDATE KORVA_VEN.PEDIDO P SET P.OBS = 'novo', VALOR = VALOR * 2 WHERE P.SEQUENCIAL_PEDIDO = 11");
  // Two orders remain after the delete. The second had VALOR 50, so doubling it gives "novo:100",
  // and the alias P is accepted on one assignment and left off the other.
  EXPECT_EQ(Col("SELECT OBS || ':' || VALOR FROM KORVA_VEN.PEDIDO ORDER BY 1"),
            (std::vector<std::string>{"a:100.5", "novo:100"}));
  Exec(
      "UPDATE KORVA_VEN.PEDIDO SET (OBS, VALOR) = (SELECT UF, SIF FROM KORVA_FIS.EMPRESA WHERE "
      "CODIGO_EMPRESA = 1) WHERE SEQUENCIAL_PEDIDO = 10");
  // The subquery fills both columns from one row: "SP" in OBS and 123 in VALOR, joined here as
  // "SP123".
  EXPECT_EQ(One("SELECT OBS || VALOR FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10"), "SP123");
  Exec(
      "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) SELECT CODIGO_EMPRESA + 100, "
      "CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA");
  // The two remaining orders plus one inserted for each of the three companies make five.
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO"), "5");
  auto st = s->Prepare("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, DATA, OBS) VALUES (:1, :2, :3)");
  // Bind counts from 0 while the placeholders start at :1, so index 0 fills :1.
  st->Bind(0, Variant(200));
  st->Bind(1, Variant("20/03/2026"));  // text in the session's date format
  st->Bind(2, Variant(42));            // a number into a text column
  st->Execute();
  auto q = s->Prepare("SELECT DATA, OBS FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 200");
  q->Execute();
  ASSERT_TRUE(q->Fetch());
  EXPECT_DOUBLE_EQ(q->Value(0).AsDateTime(), EncodeDate(2026, 3, 20));
  // The type is checked apart from the content, since AsString alone would not show whether the
  // column kept a number.
  EXPECT_TRUE(q->Value(1).IsText()) << VarTypeName(q->Value(1).VarType());
  EXPECT_EQ(q->Value(1).AsString(), "42");
}

void OracleDialect::RunCases(const std::vector<Case>& cases) {
  auto* es = sql::AsEngineSession(s.get());
  // The cases of a list share one session and run in order; just the first column of each row is
  // compared.
  for (auto& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      std::vector<std::string> got;
      auto st = s->Prepare(c.sql);
      st->Execute();
      while (st->Fetch()) got.push_back(Str(st->Value(0)));
      EXPECT_EQ(got, c.want) << es->Translate(c.sql);
    } catch (const Exception& e) {
      // Translating may itself throw. The inner catch then leaves tr empty, so the first error is
      // still reported.
      std::string tr;
      try {
        tr = es->Translate(c.sql);
      } catch (...) {
      }
      ADD_FAILURE() << e.Message << "\n" << tr;
    }
  }
}

}  // namespace
