// Oracle constructs, each against Oracle's own result on a small fixture.
#include "platform/sql/sql_fixture.h"

namespace {

struct Case {
  const char* sql;
  std::vector<std::string> want;  // first column of every row
};

class OracleDialect : public SqlTest {
 protected:
  void RunCases(const std::vector<Case>& cases);
  void SetUp() override {
    SqlTest::SetUp();
    Script(R"(
CREATE TABLE KORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4) NOT NULL PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60), UF VARCHAR2(2), SIF NUMBER(6));
CREATE TABLE KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(10) PRIMARY KEY, CODIGO_EMPRESA NUMBER(4), VALOR NUMBER(12,2), DATA DATE, OBS VARCHAR2(100));
INSERT INTO KORVA_FIS.EMPRESA VALUES (1, 'Ágil Carnes', 'SP', 123);
INSERT INTO KORVA_FIS.EMPRESA VALUES (2, 'boi gordo', 'MT', NULL);
INSERT INTO KORVA_FIS.EMPRESA VALUES (3, 'Sem Pedido', 'MT', 7);
INSERT INTO KORVA_VEN.PEDIDO VALUES (10, 1, 100.5, TO_DATE('31/01/2026 10:30', 'DD/MM/YYYY HH24:MI'), 'a');
INSERT INTO KORVA_VEN.PEDIDO VALUES (11, 1, 50, TO_DATE('15/02/2026', 'DD/MM/YYYY'), NULL);
INSERT INTO KORVA_VEN.PEDIDO VALUES (12, 2, 25.25, TO_DATE('28/02/2026', 'DD/MM/YYYY'), 'c');
)");
  }
};

TEST_F(OracleDialect, Functions) {
  std::vector<Case> cases = {
      {"SELECT TO_CHAR(5, '09') FROM DUAL", {" 05"}},
      {"SELECT TO_CHAR(5, 'fm000') FROM DUAL", {"005"}},
      {"SELECT TO_CHAR(123, '00000000') FROM DUAL", {" 00000123"}},
      {"SELECT TO_CHAR(-5, '999') FROM DUAL", {"  -5"}},
      {"SELECT TO_CHAR(1234567.891, 'FM999G999G990D00', 'NLS_NUMERIC_CHARACTERS=,.') FROM DUAL",
       {"1.234.567,89"}},
      {"SELECT TO_CHAR(1234.5, '9G999G990D99') FROM DUAL", {"     1,234.50"}},
      {"SELECT TO_CHAR(0.5, '9G999G990D99') FROM DUAL", {"         0.50"}},
      {"SELECT TO_CHAR(12345, '999') FROM DUAL", {"####"}},
      {"SELECT TO_CHAR(1.5) FROM DUAL", {"1.5"}},
      {"SELECT TO_CHAR(0.25) FROM DUAL", {".25"}},
      {"SELECT TO_CHAR(DATA, 'DD/MM/YYYY') FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10",
       {"31/01/2026"}},
      {"SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10",
       {"31/01/2026 10:30"}},
      {"SELECT TO_CHAR(DATA, 'DD/MM/RRRR') FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10",
       {"31/01/2026"}},
      {"SELECT TO_CHAR(DATA, 'HH24:MI') FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10", {"10:30"}},
      {"SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL", {"15/12/2026 12:00:00"}},
      {"SELECT TO_NUMBER('12.5') * 2 FROM DUAL", {"25"}},
      {"SELECT TO_NUMBER('1.234,5', '9G999D9', 'NLS_NUMERIC_CHARACTERS=,.') FROM DUAL", {"1234.5"}},
      {"SELECT TO_CHAR(TO_DATE('05/03/26', 'DD/MM/RR'), 'YYYY') FROM DUAL", {"2026"}},
      {"SELECT TO_CHAR(TRUNC(DATA), 'DD/MM/YYYY HH24:MI') FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10",
       {"31/01/2026 00:00"}},
      {"SELECT TO_CHAR(TRUNC(DATA, 'MM'), 'DD/MM/YYYY') FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10",
       {"01/01/2026"}},
      {"SELECT TRUNC(15.79, 1) FROM DUAL", {"15.7"}},
      {"SELECT TRUNC(-15.79) FROM DUAL", {"-15"}},
      {"SELECT ROUND(2.5) FROM DUAL", {"3"}},
      {"SELECT ROUND(-2.5) FROM DUAL", {"-3"}},
      {"SELECT ROUND(1.005, 2) FROM DUAL", {"1.01"}},
      {"SELECT TO_CHAR(ADD_MONTHS(DATA, 1), 'DD/MM/YYYY') FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10",
       {"28/02/2026"}},
      {"SELECT TO_CHAR(ADD_MONTHS(DATA, 1), 'DD/MM/YYYY') FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 12",
       {"31/03/2026"}},
      {"SELECT LPAD('7', 3, '0') || RPAD('ab', 4, '*') FROM DUAL", {"007ab**"}},
      {"SELECT LPAD('abcdef', 3) FROM DUAL", {"abc"}},
      {"SELECT LPAD('ção', 5) FROM DUAL", {"  ção"}},
      {"SELECT INSTR('banana', 'an') || '-' || INSTR('banana', 'an', 1, 2) || '-' || INSTR('banana', 'x') "
       "FROM DUAL",
       {"2-4-0"}},
      {"SELECT INSTR('banana', 'a', -1) FROM DUAL", {"6"}},
      {"SELECT SUBSTR('Açougue', 1, 3) FROM DUAL", {"Aço"}},
      {"SELECT SUBSTR('abcdef', -2) FROM DUAL", {"ef"}},
      {"SELECT SUBSTR('abcdef', 0, 2) FROM DUAL", {"ab"}},
      {"SELECT NVL(SUBSTR('abc', 5), 'vazio') FROM DUAL", {"vazio"}},
      {"SELECT INITCAP('frigorífico são joão') FROM DUAL", {"Frigorífico São João"}},
      {"SELECT UPPER('ação é') || LOWER('ÇÃO') FROM DUAL", {"AÇÃO Éção"}},
      {"SELECT REPLACE('a-b-c', '-') || REPLACE('a-b', '-', '+') FROM DUAL", {"abca+b"}},
      {"SELECT CHR(65) || CHR(66) FROM DUAL", {"AB"}},
      {"SELECT LENGTH('ação') FROM DUAL", {"4"}},
      {"SELECT MOD(7, 3) || '/' || MOD(5.5, 2) FROM DUAL", {"1/1.5"}},
      {"SELECT TRIM('  x  ') || '|' || LTRIM('xxy', 'x') || RTRIM('yxx', 'x') FROM DUAL", {"x|yy"}},
      {"SELECT WM_CONCAT(UF) FROM (SELECT UF FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA)", {"SP,MT,MT"}},
      {"SELECT GREATEST(1, 5, 3) FROM DUAL", {"5"}},
  };
  RunCases(cases);
}

TEST_F(OracleDialect, NullRules) {
  std::vector<Case> cases = {
      {"SELECT 'a' || NULL || 'b' FROM DUAL", {"ab"}},
      {"SELECT NVL(NULL || NULL, 'nulo') FROM DUAL", {"nulo"}},
      {"SELECT NVL('', 'vazio é nulo') FROM DUAL", {"vazio é nulo"}},
      {"SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE OBS = ''", {"0"}},
      {"SELECT DECODE(NULL, NULL, 'casa nulo', 'não') FROM DUAL", {"casa nulo"}},
      {"SELECT DECODE(1, 2, 'dois', 3, 'tres') FROM DUAL", {"NULL"}},
      {"SELECT DECODE(2, 1, 'um', 2, 'dois', 'outro') FROM DUAL", {"dois"}},
      {"SELECT NVL2(OBS, 'tem', 'não tem') FROM KORVA_VEN.PEDIDO ORDER BY SEQUENCIAL_PEDIDO",
       {"tem", "não tem", "tem"}},
      {"SELECT COALESCE(NULL, NULL, 3) FROM DUAL", {"3"}},
      {"SELECT 'x' || 5 || 1.5 FROM DUAL", {"x51.5"}},
      {"SELECT 10 / 4 FROM DUAL", {"2.5"}},
      {"SELECT 10 / 5 FROM DUAL", {"2"}},
  };
  RunCases(cases);
}

TEST_F(OracleDialect, JoinsRownumAndAnalytics) {
  std::vector<Case> cases = {
      // (+): the company without orders stays, with NULLs
      {"SELECT E.CODIGO_EMPRESA || ':' || NVL(TO_CHAR(P.SEQUENCIAL_PEDIDO), '-') FROM KORVA_FIS.EMPRESA E, "
       "KORVA_VEN.PEDIDO P "
       "WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA(+) ORDER BY E.CODIGO_EMPRESA, P.SEQUENCIAL_PEDIDO",
       {"1:10", "1:11", "2:12", "3:-"}},
      {"SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P, KORVA_FIS.EMPRESA E WHERE P.CODIGO_EMPRESA(+) = "
       "E.CODIGO_EMPRESA "
       "AND P.VALOR(+) > 60",
       {"3"}},
      {"SELECT E.CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA E LEFT JOIN KORVA_VEN.PEDIDO P ON P.CODIGO_EMPRESA = "
       "E.CODIGO_EMPRESA "
       "WHERE P.SEQUENCIAL_PEDIDO IS NULL",
       {"3"}},
      {"SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE ROWNUM = 1", {"1"}},
      {"SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE ROWNUM <= 2 ORDER BY CODIGO_EMPRESA", {"1", "2"}},
      {"SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE ROWNUM < 3 AND UF = 'MT'", {"2", "3"}},
      {"SELECT * FROM (SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA DESC) WHERE "
       "ROWNUM = 1",
       {"3"}},
      {"SELECT ROWNUM FROM KORVA_FIS.EMPRESA", {"1", "2", "3"}},
      // ROWNUM counts before aggregation and analytics
      {"SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE ROWNUM = 1", {"1"}},
      {"SELECT COUNT(*) FROM KORVA_FIS.EMPRESA E WHERE E.UF = 'MT' AND ROWNUM <= 5", {"2"}},
      {"SELECT COUNT(*) OVER () FROM KORVA_FIS.EMPRESA WHERE ROWNUM <= 2", {"2", "2"}},
      {"SELECT DISTINCT UF FROM KORVA_FIS.EMPRESA WHERE ROWNUM <= 2 ORDER BY UF", {"MT", "SP"}},
      {"SELECT SUM(VALOR) OVER (PARTITION BY CODIGO_EMPRESA) FROM KORVA_VEN.PEDIDO ORDER BY "
       "SEQUENCIAL_PEDIDO",
       {"150.5", "150.5", "25.25"}},
      {"SELECT MIN(MIN(VALOR)) OVER () FROM KORVA_VEN.PEDIDO GROUP BY CODIGO_EMPRESA", {"25.25", "25.25"}},
      {"SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE (CODIGO_EMPRESA, UF) IN (SELECT CODIGO_EMPRESA, "
       "'MT' FROM KORVA_VEN.PEDIDO)",
       {"2"}},
      {"SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE (CODIGO_EMPRESA, UF) IN ((1, 'SP'), (3, 'MT')) "
       "ORDER BY 1",
       {"1", "3"}},
      {"SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA MINUS SELECT CODIGO_EMPRESA FROM KORVA_VEN.PEDIDO",
       {"3"}},
      {"SELECT UF FROM KORVA_FIS.EMPRESA UNION SELECT 'RS' FROM DUAL ORDER BY 1", {"MT", "RS", "SP"}},
      {"SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA E WHERE EXISTS (SELECT 1 FROM KORVA_VEN.PEDIDO P WHERE "
       "P.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND P.VALOR > 60)",
       {"1"}},
      {"SELECT (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA) FROM "
       "KORVA_FIS.EMPRESA E ORDER BY CODIGO_EMPRESA",
       {"2", "1", "0"}},
      {"SELECT CASE WHEN VALOR > 60 THEN 'alto' WHEN VALOR > 30 THEN 'medio' ELSE 'baixo' END FROM "
       "KORVA_VEN.PEDIDO ORDER BY 1",
       {"alto", "baixo", "medio"}},
      {"SELECT CASE UF WHEN 'SP' THEN 1 ELSE 0 END FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA",
       {"1", "0", "0"}},
      {"WITH T AS (SELECT CODIGO_EMPRESA C FROM KORVA_FIS.EMPRESA) SELECT MAX(C) FROM T", {"3"}},
      {"SELECT COUNT(DISTINCT ROWID) FROM KORVA_FIS.EMPRESA", {"3"}},
      {"SELECT E.CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA E WHERE E.ROWID = (SELECT MAX(ROWID) FROM "
       "KORVA_FIS.EMPRESA)",
       {"3"}},
  };
  RunCases(cases);
}

TEST_F(OracleDialect, DatesAndImplicitConversion) {
  std::vector<Case> cases = {
      {"SELECT TO_CHAR(DATA + 1, 'DD/MM/YYYY') FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 11",
       {"16/02/2026"}},
      {"SELECT DATA - TO_DATE('01/02/2026', 'DD/MM/YYYY') FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 11",
       {"14"}},
      {"SELECT TRUNC(SYSDATE) - TRUNC(DATA) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 11", {"303"}},
      {"SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE DATA >= '15/02/2026'", {"2"}},
      {"SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE DATA BETWEEN TO_DATE('01/02/2026','DD/MM/YYYY') AND "
       "SYSDATE",
       {"2"}},
      {"SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = '10'", {"1"}},
      {"SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE TO_CHAR(SEQUENCIAL_PEDIDO) = '10'", {"1"}},
      {"SELECT TO_CHAR(E.SIF) FROM KORVA_FIS.EMPRESA E WHERE CODIGO_EMPRESA = 1", {"123"}},
      {"SELECT '5' + 3 FROM DUAL", {"8"}},
      {"SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE RAZAO_SOCIAL LIKE 'B%'", {"0"}},
      {"SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE UPPER(RAZAO_SOCIAL) LIKE 'ÁGIL%'", {"1"}},
      {"SELECT RAZAO_SOCIAL \"Razão Social\" FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2", {"boi gordo"}},
  };
  RunCases(cases);
}

TEST_F(OracleDialect, QuotedAliasesKeepTheirText) {
  auto st = s->Prepare(
      "SELECT CODIGO_EMPRESA \"Código\", razao_social nome, count(*) over () FROM KORVA_FIS.EMPRESA");
  st->Execute();
  EXPECT_EQ(st->Column(0).Name, "Código");
  EXPECT_EQ(st->Column(1).Name, "NOME");
  EXPECT_EQ(st->Column(2).Name, "COUNT(*)OVER()");
}

TEST_F(OracleDialect, DmlForms) {
  Exec("DELETE KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 12");
  Exec("UPDATE KORVA_VEN.PEDIDO P SET P.OBS = 'novo', VALOR = VALOR * 2 WHERE P.SEQUENCIAL_PEDIDO = 11");
  EXPECT_EQ(Col("SELECT OBS || ':' || VALOR FROM KORVA_VEN.PEDIDO ORDER BY 1"),
            (std::vector<std::string>{"a:100.5", "novo:100"}));
  Exec(
      "UPDATE KORVA_VEN.PEDIDO SET (OBS, VALOR) = (SELECT UF, SIF FROM KORVA_FIS.EMPRESA WHERE "
      "CODIGO_EMPRESA = 1) WHERE SEQUENCIAL_PEDIDO = 10");
  EXPECT_EQ(One("SELECT OBS || VALOR FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10"), "SP123");
  Exec(
      "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) SELECT CODIGO_EMPRESA + 100, "
      "CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA");
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO"), "5");
  auto st = s->Prepare("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, DATA, OBS) VALUES (:1, :2, :3)");
  st->Bind(0, Variant(200));
  st->Bind(1, Variant("20/03/2026"));  // text in the session's date format
  st->Bind(2, Variant(42));            // a number into a text column
  st->Execute();
  auto q = s->Prepare("SELECT DATA, OBS FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 200");
  q->Execute();
  ASSERT_TRUE(q->Fetch());
  EXPECT_DOUBLE_EQ(q->Value(0).AsDateTime(), EncodeDate(2026, 3, 20));
  EXPECT_TRUE(q->Value(1).IsText()) << VarTypeName(q->Value(1).VarType());
  EXPECT_EQ(q->Value(1).AsString(), "42");
}

void OracleDialect::RunCases(const std::vector<Case>& cases) {
  auto* es = sql::AsEngineSession(s.get());
  for (auto& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      std::vector<std::string> got;
      auto st = s->Prepare(c.sql);
      st->Execute();
      while (st->Fetch()) got.push_back(Str(st->Value(0)));
      EXPECT_EQ(got, c.want) << es->Translate(c.sql);
    } catch (const Exception& e) {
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
