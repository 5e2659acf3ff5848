// The server's answers, case by case: conversions, declared types, refused statements,
// PL/SQL cursors and exceptions, ordering and dates.
#include "platform/core/utf8.h"
#include "platform/sql/ast.h"
#include "platform/sql/engine.h"
#include "platform/sql/oracle_rules.h"
#include "platform/sql/sql_fixture.h"

namespace {

using Case = OracleRule;

class OracleRules : public SqlTest {
 protected:
  void SetUp() override {
    // The base class goes first because Script needs its session. The table is made anew for each
    // test, so rows written by one group of rules do not change the answers of another.
    SqlTest::SetUp();
    Script(kOracleRulesSchema);
  }
  // The answer as the table states it.
  std::string Answer(const std::string& text) {
    try {
      // Prepare is inside the try because some rules are refused already there; the answer does
      // not tell which stage raised the error.
      auto st = s->Prepare(text);
      st->Execute();
      std::string out;
      bool first = true;
      // Only the first column is read. A statement that is not a query skips the loop and answers
      // with the empty text.
      while (st->IsQuery() && st->Fetch()) {
        // A flag and not out.empty() decides on the separator, so a first row whose text is empty
        // would still be followed by its '|'.
        if (!first) out += '|';
        out += Str(st->Value(0));
        first = false;
      }
      return out;
    } catch (const sql::OracleError& e) {
      char buf[16];
      // Five digits with leading zeros match the way the rules are written: code 1722 becomes
      // ORA-01722. Rows collected before the error are dropped, so an answer is either rows or an
      // error.
      std::snprintf(buf, sizeof buf, "ORA-%05d", e.Code);
      return buf;
    }
  }
  void Check(const std::vector<Case>& cases) {
    // The cases run in the order of the list on the same session. EXPECT lets the rest run after a
    // mismatch, though later cases may then fail only because an earlier write went wrong. The
    // comparison is by content, since Answer returns a std::string.
    for (auto& c : cases) EXPECT_EQ(Answer(c.sql), c.want) << c.sql;
  }
};

TEST_F(OracleRules, ImplicitConversions) {
  Check(ImplicitConversionRules());
}

TEST_F(OracleRules, GreatestAndLeastAreNullWithANullArgument) {
  Check(GreatestLeastRules());
}

TEST_F(OracleRules, LikeHasNoEscapeUnlessGiven) {
  Check(LikeRules());
}

TEST_F(OracleRules, DeclaredTypesHoldOnEveryWrite) {
  Check(DeclaredTypeRules());
  // bound values too; nothing of a refused statement is written
  auto st = s->Prepare("INSERT INTO KORVA.T (ID, NOME, VALOR) VALUES (:id, :nome, :valor)");
  st->Bind("id", Variant(20));
  // Eight characters exceed the five of NOME, while the ID and VALOR bound beside it are valid, so
  // the refusal can come only from this column.
  st->Bind("nome", Variant("abcdefgh"));
  st->Bind("valor", Variant(1));
  EXPECT_THROW(st->Execute(), sql::OracleError);
  // Only the bad value is replaced; the ID bound earlier is meant to remain in force after the
  // failed execution.
  st->Bind("nome", Variant("ok"));
  // The trailing x keeps the text from being a number, whichever decimal separator is accepted.
  st->Bind("valor", Variant("7,5x"));
  EXPECT_THROW(st->Execute(), sql::OracleError);
  EXPECT_EQ(Answer("SELECT COUNT(*) FROM KORVA.T WHERE ID = 20"), "0");
  EXPECT_EQ(Answer("SELECT COUNT(*) FROM KORVA.T WHERE NOME = 'b'"), "1");  // the UPDATE left it
}

// A bound value is rounded to the column's scale and checked against its precision as a
// literal would be, whatever its type; a bind used twice keeps each column's own rounding.
TEST_F(OracleRules, BoundValuesRoundAndCheckAsLiterals) {
  // One value to bind to VALOR, which is NUMBER(5,2), with the answer expected for it.
  struct Bound {
    Variant valor;
    const char* want;  // VALOR as read back, or the error
  };
  // Halves round away from zero, so 2.345 gives 2.35 and -2.345 gives -2.35. The range is checked
  // after rounding: 999.995 becomes 1000.00 and no longer fits. 1e20 is a valid NUMBER that is too
  // large for the column (01438), while 1e300 is beyond NUMBER itself (01426). An empty text is
  // stored as NULL.
  const std::vector<Bound> cases = {
      {Variant(999.994), "999.99"},         {Variant(999.995), "ORA-01438"},
      {Variant(-999.995), "ORA-01438"},     {Variant(2.345), "2.35"},
      {Variant(-2.345), "-2.35"},           {Variant(999), "999"},
      {Variant(1000), "ORA-01438"},         {Variant(int64_t{-1000}), "ORA-01438"},
      {Variant("12.345"), "12.35"},         {Variant(" 7 "), "7"},
      {Variant("abc"), "ORA-01722"},        {Variant(true), "1"},
      {Variant::FromCurrency(1.2345), "1.23"}, {Variant::FromDate(12.125), "12.13"},
      {Variant(1e20), "ORA-01438"},         {Variant(1e300), "ORA-01426"},
      {Variant(""), "NULL"},
  };
  int id = 100;
  for (const Bound& c : cases) {
    SCOPED_TRACE(c.want);
    auto st = s->Prepare("INSERT INTO KORVA.T (ID, VALOR) VALUES (:id, :valor)");
    // Each case takes a fresh key, starting at 101, so a refusal cannot be mistaken for a
    // duplicate key and a stored row cannot be that of an earlier case.
    st->Bind("id", Variant(++id));
    st->Bind("valor", c.valor);
    std::string got;
    try {
      st->Execute();
      // The value is read back from the table, so what is compared is the stored number and not
      // the bound one.
      got = Answer("SELECT VALOR FROM KORVA.T WHERE ID = " + std::to_string(id));
    } catch (const sql::OracleError& e) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "ORA-%05d", e.Code);
      got = buf;
    }
    EXPECT_EQ(got, c.want);
  }
  // One Bind fills both places, and each column then rounds for itself: 7.456 becomes 7 in ID, a
  // NUMBER(5), and 7.46 in VALOR. Rounding the shared value once would spoil one of the two.
  auto twice = s->Prepare("INSERT INTO KORVA.T (ID, VALOR) VALUES (:v, :v)");
  twice->Bind("v", Variant(7.456));
  twice->Execute();
  EXPECT_EQ(Answer("SELECT VALOR FROM KORVA.T WHERE ID = 7"), "7.46");
  auto update = s->Prepare("UPDATE KORVA.T SET VALOR = :v WHERE ID = :id");
  update->Bind("v", Variant(3.999));
  update->Bind("id", Variant(7.4));  // compared as it is: only a value written is rounded
  update->Execute();
  // Had 7.4 been rounded to 7 for the comparison, the row just inserted would have matched and the
  // count would be 1.
  EXPECT_EQ(update->RowsAffected(), 0);
  // The value bound to :v stays from the first execution; 3.999 rounds to 4.00 and reads back as
  // 4.
  update->Bind("id", Variant(7));
  update->Execute();
  EXPECT_EQ(Answer("SELECT VALOR FROM KORVA.T WHERE ID = 7"), "4");
}

// Tables of older files keep their five-argument check; both name the column alike.
TEST_F(OracleRules, ColumnChecksOfOlderTablesStillHold) {
  // The session must be the engine's own for native SQL to be possible; the assertion stops the
  // test before a null pointer is used.
  auto* e = sql::AsEngineSession(s.get());
  ASSERT_NE(e, nullptr);
  // The table is made in the engine's own dialect, past the translator, which would write the
  // checks in its own way. The dotted name is a single quoted identifier, and the last argument of
  // ora_fits carries the column's full name for the error text.
  e->ExecuteNative(
      "CREATE TABLE \"KORVA.VELHA\" (\"NOME\" VARCHAR2(3) CHECK (ora_fits(\"NOME\", 'V', 3, -1, "
      "'KORVA.VELHA.NOME')), \"VALOR\" NUMBER(3,1) CHECK (ora_fits(\"VALOR\", 'N', 3, 1, 'KORVA.VELHA.VALOR')))");
  s->ExecuteDirect("CREATE TABLE KORVA.NOVA (NOME VARCHAR2(3), VALOR NUMBER(3,1))");
  // Both tables get the same statements and must give the same answers, so a change to the checks
  // has to keep the five-argument call working along with the present form.
  for (const char* table : {"KORVA.VELHA", "KORVA.NOVA"}) {
    SCOPED_TRACE(table);
    const std::string insert = std::string("INSERT INTO ") + table + " (NOME, VALOR) VALUES ";
    // Two accented letters take four bytes but count as two of three characters, and 99.94 rounds
    // to 99.9, which fits NUMBER(3,1).
    EXPECT_EQ(Answer(insert + "('ãé', 99.94)"), "");
    // 99.95 rounds to 100.0, which needs four digits where the column has three.
    EXPECT_EQ(Answer(insert + "('abc', 99.95)"), "ORA-01438");
    EXPECT_EQ(Answer(insert + "('x', 'y')"), "ORA-01722");
    try {
      s->ExecuteDirect(insert + "('abcd', 1)");
      ADD_FAILURE() << "no error";
    } catch (const sql::OracleError& err) {
      // "KORVA." has six characters, so substr(6) leaves VELHA or NOVA for the expected message.
      const std::string name = std::string(table).substr(6);
      EXPECT_EQ(err.Text, "value too large for column \"KORVA\".\"" + name + "\".\"NOME\" (actual: 4, maximum: 3)");
    }
  }
}

TEST_F(OracleRules, StatementsThatAreNotCarriedOutAreRefused) {
  // ORA-03001 says that the feature is not implemented; reporting success without doing the work
  // would mislead the caller. The last statement, which adds a column, is carried out and shows
  // that ALTER TABLE is not refused as a whole.
  Check({
      {"ALTER TABLE KORVA.T MODIFY (NOME VARCHAR2(10))", "ORA-03001"},
      {"ALTER TABLE KORVA.T DROP COLUMN NOME", "ORA-03001"},
      {"ALTER TABLE KORVA.T RENAME COLUMN NOME TO NOME2", "ORA-03001"},
      {"GRANT SELECT ON KORVA.T TO PUBLIC", "ORA-03001"},
      {"REVOKE SELECT ON KORVA.T FROM PUBLIC", "ORA-03001"},
      {"CREATE SYNONYM T2 FOR KORVA.T", "ORA-03001"},
      {"CREATE PUBLIC SYNONYM T2 FOR KORVA.T", "ORA-03001"},
      {"CREATE ROLE R1", "ORA-03001"},
      {"DROP ROLE R1", "ORA-03001"},
      {"CREATE USER U1 IDENTIFIED BY x", "ORA-03001"},
      {"ALTER TABLE KORVA.T ADD (EXTRA NUMBER(3))", ""},
  });
  // the session stays usable and the transaction keeps its work
  s->StartTransaction();
  // This row is not yet committed when the GRANT is refused. Counting it before and after the
  // commit shows that the refusal neither rolled the transaction back nor lost its work.
  Exec("INSERT INTO KORVA.T (ID) VALUES (9)");
  EXPECT_EQ(Answer("GRANT SELECT ON KORVA.T TO PUBLIC"), "ORA-03001");
  EXPECT_EQ(Answer("SELECT COUNT(*) FROM KORVA.T WHERE ID = 9"), "1");
  s->Commit();
  EXPECT_EQ(Answer("SELECT COUNT(*) FROM KORVA.T WHERE ID = 9"), "1");
}

TEST_F(OracleRules, CursorsAndExceptions) {
  // The percentages 30, 30 and 40 belong to one COND. FORMA 3 has no row in KORVA.FORMA, so the
  // left join finds no DIAS for the third instalment and NVL has to supply 0.
  Script(R"(
CREATE TABLE KORVA.ITEM (COND NUMBER(5), FORMA NUMBER(3), PERCENTUAL NUMBER(5,2));
CREATE TABLE KORVA.FORMA (FORMA NUMBER(3), DIAS NUMBER(3));
CREATE TABLE KORVA.PARCELA (ID NUMBER(10), FORMA NUMBER(3), DIAS NUMBER(3), VALOR NUMBER(12,2));
CREATE SEQUENCE KORVA.SQ_PARCELA;
INSERT INTO KORVA.ITEM VALUES (7, 1, 30);
INSERT INTO KORVA.ITEM VALUES (7, 2, 30);
INSERT INTO KORVA.ITEM VALUES (7, 3, 40);
INSERT INTO KORVA.FORMA VALUES (1, 30);
INSERT INTO KORVA.FORMA VALUES (2, 60);
)");
  // the instalment block's shape: a typed cursor parameter, ROWNUM and COUNT(1) OVER ()
  auto st = s->Prepare(R"(DECLARE
  CURSOR C_PAGAMENTO (P_COND KORVA.ITEM.COND%TYPE) IS
    SELECT CP.*, NVL(FP.DIAS, 0) DIAS, ROWNUM LINHA, COUNT(1) OVER() TOTAL_LINHA
      FROM KORVA.ITEM CP LEFT JOIN KORVA.FORMA FP ON FP.FORMA = CP.FORMA
     WHERE CP.COND = P_COND;
  R_PAGAMENTO C_PAGAMENTO%ROWTYPE;
  V_VALOR_RATEIO NUMBER ::= 0;
  V_VALOR_PARCELA NUMBER ::= 0;
BEGIN
  DELETE FROM KORVA.PARCELA;
  OPEN C_PAGAMENTO(:COND);
  LOOP
    FETCH C_PAGAMENTO INTO R_PAGAMENTO;
    EXIT WHEN C_PAGAMENTO%NOTFOUND;
    IF R_PAGAMENTO.LINHA = R_PAGAMENTO.TOTAL_LINHA THEN
      V_VALOR_PARCELA ::= :VALOR_TOTAL - V_VALOR_RATEIO;
    ELSE
      V_VALOR_PARCELA ::= ROUND(:VALOR_TOTAL * R_PAGAMENTO.PERCENTUAL / 100, 2);
    END IF;
    V_VALOR_RATEIO ::= V_VALOR_RATEIO + V_VALOR_PARCELA;
    INSERT INTO KORVA.PARCELA VALUES (KORVA.SQ_PARCELA.NEXTVAL, R_PAGAMENTO.FORMA, R_PAGAMENTO.DIAS,
                                      V_VALOR_PARCELA);
  END LOOP;
  :LIDAS ::= C_PAGAMENTO%ROWCOUNT;
  CLOSE C_PAGAMENTO;
  :ABERTO ::= CASE WHEN C_PAGAMENTO%ISOPEN THEN 'S' ELSE 'N' END;
END;)");
  // A text is bound where the cursor parameter has the type of a NUMBER column, so it must be
  // converted for the WHERE clause to find the rows.
  st->Bind("COND", Variant("7"));
  // The odd cent tests the rounding: 30 percent of 1000.01 is 300.003, rounded to 300 twice, and
  // the last row takes the remainder, 1000.01 - 600 = 400.01. The parts thus add up to the total
  // exactly.
  st->Bind("VALOR_TOTAL", Variant(1000.01));
  st->Execute();
  // The block assigns these two binds itself and they are read after Execute. LIDAS takes the
  // cursor's count before CLOSE, ABERTO its state afterwards.
  EXPECT_EQ(Str(st->BindValue("LIDAS")), "3");
  EXPECT_EQ(Str(st->BindValue("ABERTO")), "N");
  EXPECT_EQ(Col("SELECT VALOR || '/' || DIAS FROM KORVA.PARCELA ORDER BY ID"),
            (std::vector<std::string>{"300/30", "300/60", "400.01/0"}));

  // Blocks return no rows, so most of them report their result by raising an error. Answer keeps
  // only the number, not the text. -19999 is refused because RAISE_APPLICATION_ERROR takes -20000
  // to -20999. In the nested block, ITEM holds three rows, so SELECT INTO raises TOO_MANY_ROWS and
  // the inner handler sets v to -1 for the outer test.
  Check({
      // SQL% attributes after DML, WHILE, nested blocks with their own handlers
      {"DECLARE n NUMBER; BEGIN UPDATE KORVA.ITEM SET FORMA = FORMA WHERE COND = 7; n := SQL%ROWCOUNT; "
       "IF SQL%FOUND THEN RAISE_APPLICATION_ERROR(-20001, 'rows ' || n); END IF; END;",
       "ORA-20001"},
      {"DECLARE i NUMBER := 0; BEGIN WHILE i < 5 LOOP i := i + 1; EXIT WHEN i = 3; END LOOP; "
       "RAISE_APPLICATION_ERROR(-20002, i); END;",
       "ORA-20002"},
      {"DECLARE v NUMBER; BEGIN BEGIN SELECT FORMA INTO v FROM KORVA.ITEM; EXCEPTION WHEN TOO_MANY_ROWS THEN "
       "v := -1; END; IF v = -1 THEN RAISE NO_DATA_FOUND; END IF; END;",
       "ORA-01403"},
      {"DECLARE v NUMBER; BEGIN v := 1 / 0; EXCEPTION WHEN ZERO_DIVIDE THEN RAISE_APPLICATION_ERROR(-20003, "
       "SQLCODE); END;",
       "ORA-20003"},
      {"DECLARE v VARCHAR2(2); BEGIN v := 'abc'; EXCEPTION WHEN VALUE_ERROR THEN "
       "RAISE_APPLICATION_ERROR(-20004, "
       "'x'); END;",
       "ORA-20004"},
      {"DECLARE e EXCEPTION; BEGIN RAISE e; END;", "ORA-06510"},
      {"BEGIN RAISE_APPLICATION_ERROR(-19999, 'x'); END;", "ORA-21000"},
      {"DECLARE CURSOR c IS SELECT 1 FROM DUAL; v NUMBER; BEGIN FETCH c INTO v; END;", "ORA-01001"},
      {"DECLARE CURSOR c IS SELECT 1 FROM DUAL; BEGIN OPEN c; OPEN c; END;", "ORA-06511"},
      {"DECLARE CURSOR c IS SELECT 1, 2 FROM DUAL; v NUMBER; BEGIN OPEN c; FETCH c INTO v; END;",
       "ORA-06550"},
      {"DECLARE r KORVA.FORMA%ROWTYPE; BEGIN SELECT * INTO r FROM KORVA.FORMA WHERE FORMA = 2; "
       "RAISE_APPLICATION_ERROR(-20005, r.DIAS); END;",
       "ORA-20005"},
  });
  // The full text is compared here, because the handler must see the original error: SQLCODE is
  // the negative number and SQLERRM the message with its own prefix.
  EXPECT_EQ(Error("DECLARE v NUMBER; BEGIN v := 1 / 0; EXCEPTION WHEN OTHERS THEN "
                  "RAISE_APPLICATION_ERROR(-20003, SQLCODE || ' ' || SQLERRM); END;"),
            "ORA-20003: -1476 ORA-01476: divisor is equal to zero");
  // The rule above checked only the error number; the 60 proves that the record's field DIAS was
  // filled from the row with FORMA 2.
  EXPECT_EQ(Error("DECLARE r KORVA.FORMA%ROWTYPE; BEGIN SELECT * INTO r FROM KORVA.FORMA WHERE FORMA = 2; "
                  "RAISE_APPLICATION_ERROR(-20005, r.DIAS); END;"),
            "ORA-20005: 60");
}

TEST_F(OracleRules, Ordering) {
  Check(OrderingRules());
}

TEST_F(OracleRules, Dates) {
  Check(DateRules());
}

}  // namespace

namespace {

// A value NUMBER cannot hold is refused where it is made: a literal, a text converted, the
// result of arithmetic or of a function; nothing formats an infinity.
TEST_F(OracleRules, NumbersBeyondWhatNumberHolds) {
  // more decimals than the digits of "inf": the mask once read past them
  const std::string infinity = "SELECT TO_CHAR(1e308 * 10, '9999D" + std::string(40, '9') + "') FROM DUAL";
  // The first rule borrows the buffer of the string above, which outlives this call. 1e125 is
  // accepted and 1e126 refused, so the limit lies between them. An accepted number too wide for
  // its mask gives hash signs: '9D99' has four places and the sign one more, hence five. Arguments
  // outside a function's domain, such as SQRT(-1), give 01428 and not the overflow error.
  Check({
      {infinity.c_str(), "ORA-01426"},
      {"SELECT TO_CHAR(-1e308 * 10, 'FM9D99') FROM DUAL", "ORA-01426"},
      {"SELECT TO_CHAR('1e400', '9999D99') FROM DUAL", "ORA-01426"},
      {"SELECT TO_NUMBER('1e200') FROM DUAL", "ORA-01426"},
      {"SELECT '1e200' + 0 FROM DUAL", "ORA-01426"},
      {"SELECT 1e125 * 100 FROM DUAL", "ORA-01426"},
      {"SELECT 1e126 FROM DUAL", "ORA-01426"},
      {"SELECT 1e300 FROM DUAL", "ORA-01426"},
      {"SELECT 1e125 FROM DUAL", "1e+125"},
      {"SELECT TO_CHAR(1e125, '9D99') FROM DUAL", "#####"},
      {"SELECT POWER(10, 200) FROM DUAL", "ORA-01426"},
      {"SELECT SQRT(-1) FROM DUAL", "ORA-01428"},
      {"SELECT POWER(-8, 0.5) FROM DUAL", "ORA-01428"},
      {"SELECT POWER(0, -1) FROM DUAL", "ORA-01428"},
      {"SELECT SQRT(16) || '/' || POWER(2, 10) FROM DUAL", "4/1024"},
      {"INSERT INTO KORVA.T (ID, VALOR) VALUES (30, 1e308 * 10)", "ORA-01426"},
  });
}

// Integer arguments are range-checked before any conversion (no cast out of range).
TEST_F(OracleRules, IntegerArgumentsOutOfRange) {
  // -20000 - 4294967296 differs from -20000 by exactly 2 to the 32nd, so a cast to 32 bits before
  // the check would turn it into a permitted code. SUBSTR with length 2147483647 must give 'bc'
  // without overflow when the start is added. ROUND to 400 places is accepted and changes nothing,
  // while 1e10 places is refused. ADD_MONTHS drops the fraction of 1.9 and lands on the last day
  // of February.
  Check({
      {"SELECT ROUND(1.5, 1e10) FROM DUAL", "ORA-01426"},
      {"SELECT TRUNC(1.99, -1e12) FROM DUAL", "ORA-01426"},
      {"SELECT ROUND(2.5, 400) FROM DUAL", "2.5"},
      {"SELECT TRUNC(2.75, 400) FROM DUAL", "2.75"},
      {"SELECT ROUND(1234.5, -200) FROM DUAL", "0"},
      {"SELECT ROUND(1e120, 20) FROM DUAL", "1e+120"},
      {"SELECT ROUND(1234.5678, 2) || '/' || TRUNC(1234.5678, -2) FROM DUAL", "1234.57/1200"},
      {"SELECT CHR(-1) FROM DUAL", "ORA-01426"},
      {"SELECT CHR(1e10) FROM DUAL", "ORA-01426"},
      {"SELECT CHR(65) || CHR(233) || CHR(256 + 65) || CHR(256 + 233) FROM DUAL", "AéAé"},
      {"SELECT LENGTH(CHR(255)) FROM DUAL", "1"},
      {"SELECT SUBSTR('abc', 1e10) FROM DUAL", "ORA-01426"},
      {"SELECT SUBSTR('abc', 2, 1e10) FROM DUAL", "ORA-01426"},
      {"SELECT SUBSTR('abc', 2, 2147483647) FROM DUAL", "bc"},
      {"SELECT INSTR('abc', 'b', 1e12) FROM DUAL", "ORA-01426"},
      {"SELECT INSTR('abc', 'b', 1, -1e12) FROM DUAL", "ORA-01426"},
      {"SELECT ADD_MONTHS(SYSDATE, 1e10) FROM DUAL", "ORA-01841"},
      {"SELECT ADD_MONTHS(SYSDATE, -1e10) FROM DUAL", "ORA-01841"},
      {"SELECT ADD_MONTHS(DATE '9999-12-01', 1) FROM DUAL", "ORA-01841"},
      {"SELECT ADD_MONTHS(DATE '0001-01-31', -1) FROM DUAL", "ORA-01841"},
      {"SELECT TO_CHAR(ADD_MONTHS(DATE '2024-01-31', 1.9), 'DD/MM/YYYY') FROM DUAL", "29/02/2024"},
      {"BEGIN RAISE_APPLICATION_ERROR(1e100, 'x'); END;", "ORA-21000"},
      {"BEGIN RAISE_APPLICATION_ERROR(-20000 - 4294967296, 'x'); END;", "ORA-21000"},
  });
}

// CHR gives a Latin-1 character for every code, always as valid UTF-8.
TEST_F(OracleRules, ChrIsAlwaysValidText) {
  // Codes up to 1023 pass through the 256 values four times, which also checks the wrap: 489 is
  // 256 + 233 and must give the same é as 233.
  for (int code = 1; code < 1024; ++code) {
    if (code % 256 == 0) continue;  // NUL
    std::string got = One("SELECT CHR(" + std::to_string(code) + ") FROM DUAL");
    // Latin-1 codes equal the first 256 Unicode code points, so the remainder can be encoded
    // directly. From 128 on that takes two bytes; the bare byte would not be valid UTF-8.
    EXPECT_EQ(got, utf8::Encode(static_cast<char32_t>(code % 256))) << code;
  }
}

// The calendar runs from 0001-01-01 to 9999-12-31; there is no year 0.
TEST_F(OracleRules, DatesOutsideTheCalendar) {
  // Three million days are more than 8200 years and 800000 days about 2190, so from 2026 they pass
  // the two ends of the calendar. Noon on the last day is still inside, but rounding its 18:00 up
  // to the next midnight is not. 1e300 fails as a number before any date is involved; 1e100 is a
  // valid NUMBER, so GREATEST reports the type mismatch instead.
  Check({
      {"SELECT SYSDATE + 1e100 FROM DUAL", "ORA-01841"},
      {"SELECT SYSDATE - 1e100 FROM DUAL", "ORA-01841"},
      {"SELECT SYSDATE + 3000000 FROM DUAL", "ORA-01841"},
      {"SELECT 1 FROM DUAL WHERE SYSDATE + 3000000 > SYSDATE", "ORA-01841"},
      {"SELECT TO_CHAR(SYSDATE - 800000, 'DD/MM/YYYY') FROM DUAL", "ORA-01841"},
      {"SELECT SYSDATE + 1e300 FROM DUAL", "ORA-01426"},  // the literal itself
      {"SELECT DATE '9999-12-31' + 1 FROM DUAL", "ORA-01841"},
      {"SELECT TO_CHAR(DATE '9999-12-31' + 0.5, 'DD/MM/YYYY HH24:MI') FROM DUAL", "31/12/9999 12:00"},
      {"SELECT TO_CHAR(DATE '0001-01-01', 'DD/MM/YYYY') FROM DUAL", "01/01/0001"},
      {"SELECT DATE '0000-01-01' FROM DUAL", "ORA-01841"},
      {"SELECT TO_DATE('01/01/0000', 'DD/MM/YYYY') FROM DUAL", "ORA-01841"},
      {"SELECT ROUND(DATE '9999-12-31', 'YYYY') FROM DUAL", "ORA-01841"},
      {"SELECT ROUND(DATE '9999-12-31' + 0.75) FROM DUAL", "ORA-01841"},
      {"SELECT LAST_DAY(SYSDATE + 1e7) FROM DUAL", "ORA-01841"},
      {"SELECT MONTHS_BETWEEN(SYSDATE + 1e7, SYSDATE) FROM DUAL", "ORA-01841"},
      // GREATEST and LEAST take their first argument's type: no number becomes a date
      {"SELECT GREATEST(SYSDATE, 1e300) FROM DUAL", "ORA-01426"},
      {"SELECT GREATEST(SYSDATE, 1e100) FROM DUAL", "ORA-00932"},
      {"SELECT LEAST(SYSDATE, 5) FROM DUAL", "ORA-00932"},
      {"SELECT TO_CHAR(GREATEST(SYSDATE, DATE '2027-01-01', SYSDATE - 1), 'DD/MM/YYYY') FROM DUAL",
       "01/01/2027"},
      {"SELECT GREATEST(3, 7, 5) || LEAST('b', 'a') || GREATEST(4) FROM DUAL", "7a4"},
      {"INSERT INTO KORVA.T (ID, DATA) VALUES (31, SYSDATE + 1e7)", "ORA-01841"},
  });
  // a bound date or number past the calendar is refused the same way
  for (const Variant& v : {Variant::FromDate(1e300), Variant(1e300), Variant(-1e9)}) {
    auto st = s->Prepare("INSERT INTO KORVA.T (ID, DATA) VALUES (32, :d)");
    // For a DATE column a bound 1e300 gives the calendar error, unlike the same value bound to a
    // number column, where it is a numeric overflow.
    st->Bind("d", v);
    try {
      st->Execute();
      // Reaching this line means that the value was accepted. The failure is recorded without
      // leaving the loop, so the remaining values are still tried.
      ADD_FAILURE() << "stored " << v.AsFloat();
    } catch (const sql::OracleError& e) {
      EXPECT_EQ(e.Code, 1841);
    }
  }
}

// A scalar sub-query that finds more than one row is an error, never its first row.
TEST_F(OracleRules, ScalarSubqueries) {
  // More than one row is an error even when the sub-query is sorted, because ORDER BY does not
  // limit it; ROWNUM = 1 around the sorted query does. No row at all gives NULL. The correlated
  // count reads T.ID of each outer row and so rises 1, 2, 3.
  Check({
      {"SELECT (SELECT NOME FROM KORVA.T) FROM DUAL", "ORA-01427"},
      {"SELECT 1 FROM DUAL WHERE 'b' = (SELECT NOME FROM KORVA.T WHERE NOME IS NOT NULL)", "ORA-01427"},
      {"SELECT (SELECT 1 FROM DUAL UNION SELECT 2 FROM DUAL) FROM DUAL", "ORA-01427"},
      {"SELECT (SELECT ID FROM KORVA.T ORDER BY ID DESC) FROM DUAL", "ORA-01427"},
      {"UPDATE KORVA.T SET NOME = (SELECT NOME FROM KORVA.T)", "ORA-01427"},
      {"SELECT (SELECT NOME FROM KORVA.T WHERE ID = 1) FROM DUAL", "b"},
      {"SELECT (SELECT NOME FROM KORVA.T WHERE ID = 99) FROM DUAL", "NULL"},
      {"SELECT ID FROM KORVA.T WHERE ID = (SELECT MAX(ID) FROM KORVA.T)", "3"},
      {"SELECT (SELECT COUNT(*) FROM KORVA.T U WHERE U.ID <= T.ID) FROM KORVA.T T ORDER BY ID", "1|2|3"},
      {"SELECT ID FROM KORVA.T T WHERE (SELECT U.NOME FROM KORVA.T U WHERE U.ID = T.ID) = 'a'", "3"},
      {"SELECT TO_CHAR((SELECT DATA FROM KORVA.T WHERE ID = 1), 'DD/MM/YYYY') FROM DUAL", "15/12/2026"},
      {"SELECT (SELECT ID FROM (SELECT ID FROM KORVA.T ORDER BY ID DESC) WHERE ROWNUM = 1) FROM DUAL", "3"},
  });
  EXPECT_EQ(Answer("SELECT NOME FROM KORVA.T WHERE ID = 1"), "b");  // the refused UPDATE left it
}

// A correlated sub-query of an aggregate runs once per distinct set of the outer values it
// reads within one execution; each execution sees its own binds and the rows of its time,
// and a second row is still ORA-01427.
TEST_F(OracleRules, CorrelatedAggregateSubqueriesKeptPerExecution) {
  // Each V is a power of two, so a sum shows exactly which rows went into it: GRUPO 10 gives 1 + 2
  // + 16 = 19 and GRUPO 20 gives 4 + 32 = 36.
  Script(R"(
CREATE TABLE KORVA.G (ID NUMBER(5), GRUPO NUMBER(5), V NUMBER(5));
INSERT INTO KORVA.G VALUES (1, 10, 1);
INSERT INTO KORVA.G VALUES (2, 10, 2);
INSERT INTO KORVA.G VALUES (3, 20, 4);
INSERT INTO KORVA.G VALUES (4, NULL, 8);
INSERT INTO KORVA.G VALUES (5, 10, 16);
INSERT INTO KORVA.G VALUES (6, 20, 32);
)");
  auto* es = sql::AsEngineSession(s.get());
  const char* sum =
      "SELECT (SELECT SUM(H.V) FROM KORVA.G H WHERE H.GRUPO = G.GRUPO) FROM KORVA.G G ORDER BY ID";
  // The answers alone cannot show that values are kept, as computing them anew gives the same. The
  // translated text is searched for the function that looks a kept value up.
  EXPECT_NE(es->Translate(sum).find("ora_kept_has"), std::string::npos) << "the value is kept";
  // A NULL GRUPO equals nothing, itself included, so the sum is NULL and the count 0. In the
  // nested case, rows 1 and 2 share GRUPO 10 with maximum 16, but zero and one smaller V exist,
  // giving 16 and 17: keeping by GRUPO alone would repeat the first. Grouping by H.ID splits GRUPO
  // 20 into two rows, hence ORA-01427.
  Check({
      {sum, "19|19|36|NULL|19|36"},
      {"SELECT (SELECT COUNT(*) FROM KORVA.G H WHERE H.GRUPO = G.GRUPO) FROM KORVA.G G ORDER BY ID",
       "3|3|2|0|3|2"},
      // two outer values, one of them the row's own
      {"SELECT (SELECT SUM(H.V) FROM KORVA.G H WHERE H.GRUPO = G.GRUPO AND H.ID <= G.ID) FROM KORVA.G G "
       "ORDER BY ID",
       "1|3|4|NULL|19|36"},
      // an inner sub-query reading the outermost row: its value is kept under that row too
      {"SELECT (SELECT MAX(H.V) + (SELECT COUNT(*) FROM KORVA.G K WHERE K.V < G.V) FROM KORVA.G H "
       "WHERE H.GRUPO = G.GRUPO) FROM KORVA.G G ORDER BY ID",
       "16|17|34|NULL|20|37"},
      {"SELECT G.ID FROM KORVA.G G WHERE G.V * 2 > (SELECT SUM(H.V) FROM KORVA.G H WHERE H.GRUPO = G.GRUPO) "
       "ORDER BY ID",
       "5|6"},
      {"SELECT (SELECT SUM(H.V) FROM KORVA.G H WHERE H.GRUPO = G.GRUPO GROUP BY H.ID) FROM KORVA.G G "
       "WHERE G.ID = 3",
       "ORA-01427"},
      {"SELECT (SELECT SUM(H.V) FROM KORVA.G H WHERE H.GRUPO = G.GRUPO GROUP BY H.GRUPO) FROM KORVA.G G "
       "ORDER BY ID",
       "19|19|36|NULL|19|36"},
  });
  // One statement executed again: other binds, rows written in between.
  auto st = s->Prepare(
      "SELECT (SELECT SUM(H.V) FROM KORVA.G H WHERE H.GRUPO = G.GRUPO AND H.V >= :minimo) FROM KORVA.G G "
      "WHERE G.GRUPO = 10 ORDER BY ID");
  // The same prepared statement is bound and executed again on each call, so a value kept from an
  // earlier execution would show up in the result.
  auto rows = [&](int minimo) {
    st->Bind("minimo", Variant(minimo));
    st->Execute();
    std::string out;
    while (st->Fetch()) {
      if (!out.empty()) out += '|';  // appended: a literal plus a string misleads the release build
      out += Str(st->Value(0));
    }
    return out;
  };
  EXPECT_EQ(rows(0), "19|19|19");
  // A minimum of 2 leaves out the row with V = 1: 19 - 1 = 18.
  EXPECT_EQ(rows(2), "18|18|18");
  Exec("INSERT INTO KORVA.G VALUES (7, 10, 64)");
  // The new row adds 64 to the sum, 18 + 64 = 82, and is itself a fourth outer row of GRUPO 10.
  // The binds are the same as in the call before, so only fresh reading can give this.
  EXPECT_EQ(rows(2), "82|82|82|82");
  // Two executions of the same text open at once keep their values apart.
  auto a = s->Prepare(
      "SELECT (SELECT SUM(H.V) FROM KORVA.G H WHERE H.GRUPO = G.GRUPO AND H.V >= :m) "
      "FROM KORVA.G G WHERE G.ID = 1");
  auto b = s->Prepare(
      "SELECT (SELECT SUM(H.V) FROM KORVA.G H WHERE H.GRUPO = G.GRUPO AND H.V >= :m) "
      "FROM KORVA.G G WHERE G.ID = 1");
  a->Bind("m", Variant(0));
  b->Bind("m", Variant(16));
  // Both are executed before either is fetched, so the two executions overlap. If kept values were
  // shared by statement text, the second fetch could return the first one's sum.
  a->Execute();
  b->Execute();
  ASSERT_TRUE(a->Fetch());
  ASSERT_TRUE(b->Fetch());
  // With minimum 0 all of GRUPO 10 counts, 1 + 2 + 16 + 64 = 83; with 16 only 16 + 64 = 80
  // remains.
  EXPECT_EQ(Str(a->Value(0)), "83");
  EXPECT_EQ(Str(b->Value(0)), "80");
  // More distinct outer values than are kept: past the bound the values are computed again,
  // the same as kept ones.
  Exec("CREATE TABLE KORVA.M (ID NUMBER(6), GRUPO NUMBER(6))");
  auto ins = s->Prepare("INSERT INTO KORVA.M VALUES (:1, :2)");
  for (int i = 1; i <= 10000; ++i) {
    // Binding by position counts from 0, although the placeholders are written :1 and :2.
    ins->Bind(0, Variant(i));
    // The remainder gives 5000 distinct groups of two rows each, and the second row of a group
    // comes 5000 rows after the first when read in ID order.
    ins->Bind(1, Variant(i % 5000));
    ins->Execute();
  }
  auto many = s->Prepare(
      "SELECT M.ID, (SELECT SUM(N.ID) FROM KORVA.M N WHERE N.GRUPO = M.GRUPO) FROM KORVA.M M ORDER BY M.ID");
  many->Execute();
  int read = 0, wrong = 0;
  while (many->Fetch()) {
    const int64_t id = many->Value(0).AsInt64();
    const int64_t g = id % 5000;
    // Group 7 holds IDs 7 and 5007, so its sum is 5014. Group 0 has no ID 0; its members are 5000
    // and 10000.
    const int64_t expected = g == 0 ? 5000 + 10000 : g + (g + 5000);
    // Mismatches are counted and checked once after the loop, so a fault gives one failure and not
    // thousands.
    if (many->Value(1).AsInt64() != expected) ++wrong;
    ++read;
  }
  // The number of rows is checked too, because a result with no rows would also have no wrong
  // ones.
  EXPECT_EQ(read, 10000);
  EXPECT_EQ(wrong, 0);
  // Not kept: uncorrelated, no aggregate, a routine or a sequence inside.
  for (const char* text : {"SELECT (SELECT SUM(V) FROM KORVA.G) FROM KORVA.G",
                           "SELECT (SELECT H.V FROM KORVA.G H WHERE H.ID = G.ID) FROM KORVA.G G",
                           "SELECT (SELECT SUM(H.V) FROM KORVA.G H WHERE H.GRUPO = G.GRUPO AND H.ID < "
                           "KORVA.SEQ_G.NEXTVAL) FROM KORVA.G G"})
    EXPECT_EQ(es->Translate(text).find("ora_kept_has"), std::string::npos) << text;
}

// The server's declared limits.
TEST_F(OracleRules, DeclaredLimits) {
  // The limits are met from both sides: precision 38, scale -84, FLOAT(126), 4000 for VARCHAR2 and
  // 2000 for CHAR are accepted in one table, and one step beyond each is refused. That table can
  // be named L1 only because the refused statements before it created nothing. The twenty-digit
  // length must be refused as too long and not wrap to a small number.
  Check({
      {"CREATE TABLE KORVA.L1 (A NUMBER(39))", "ORA-01727"},
      {"CREATE TABLE KORVA.L1 (A NUMBER(0))", "ORA-01727"},
      {"CREATE TABLE KORVA.L1 (A NUMBER(10, 128))", "ORA-01728"},
      {"CREATE TABLE KORVA.L1 (A NUMBER(10, -85))", "ORA-01728"},
      {"CREATE TABLE KORVA.L1 (A FLOAT(127))", "ORA-01724"},
      {"CREATE TABLE KORVA.L1 (A VARCHAR2(4001))", "ORA-00910"},
      {"CREATE TABLE KORVA.L1 (A VARCHAR2(99999999999999999999 CHAR))", "ORA-00910"},
      {"CREATE TABLE KORVA.L1 (A VARCHAR2(0))", "ORA-01723"},
      {"CREATE TABLE KORVA.L1 (A CHAR(2001))", "ORA-00910"},
      {"ALTER TABLE KORVA.T ADD (X VARCHAR2(5000))", "ORA-00910"},
      {"SELECT CAST(1 AS NUMBER(40)) FROM DUAL", "ORA-01727"},
      {"CREATE TABLE KORVA.L1 (A NUMBER(38), B NUMBER(10, -84), D VARCHAR2(4000 BYTE), "
       "E CHAR(2000), F FLOAT(126), G NUMBER)",
       ""},
      {"SELECT CAST(1.25 AS NUMBER(38, 2)) FROM DUAL", "1.25"},
  });
  // a statement longer than the engine takes is refused before it is parsed
  std::string huge = "SELECT 1 FROM DUAL -- " + std::string(sql::ast::kMaxStatementBytes, 'x');
  // The filler is a comment, so the statement itself is trivial and only its length in bytes can
  // cause the refusal.
  EXPECT_EQ(Answer(huge), "ORA-06553");
  // Half a million bytes of comment must still pass, so the limit cannot be lowered below that
  // without failing here.
  std::string big = "SELECT LENGTH('x') FROM DUAL /* " + std::string(500000, 'x') + " */";
  EXPECT_EQ(Answer(big), "1");
}

// TRANSLATE maps character by character; a character with no counterpart goes, and a NULL
// argument (an empty text is one) gives NULL.
TEST_F(OracleRules, Translate) {
  // In the first rule a becomes x, b has no counterpart and goes, and c is not listed and stays:
  // xcxc. 'çã' is matched by character, since matching its bytes would pair them wrongly with
  // 'ca'. A number is turned into text first, so the point of 12.5 can be replaced. When all
  // characters go, the empty result is NULL.
  Check({
      {"SELECT TRANSLATE('abcabc', 'ab', 'x') FROM DUAL", "xcxc"},
      {"SELECT TRANSLATE('2026-12-15', '0123456789-', '0123456789') FROM DUAL", "20261215"},
      {"SELECT TRANSLATE('ação', 'çã', 'ca') FROM DUAL", "acao"},
      {"SELECT TRANSLATE('aa', 'aa', 'xy') FROM DUAL", "xx"},  // the first place counts
      {"SELECT TRANSLATE('b', 'ab', 'x') FROM DUAL", "NULL"},  // nothing left
      {"SELECT TRANSLATE(NULL, 'a', 'b') FROM DUAL", "NULL"},
      {"SELECT TRANSLATE('abc', NULL, 'b') FROM DUAL", "NULL"},
      {"SELECT TRANSLATE('abc', 'a', '') FROM DUAL", "NULL"},
      {"SELECT TRANSLATE(NOME, 'ab', 'AB') FROM KORVA.T ORDER BY ID", "B|NULL|A"},
      {"SELECT TRANSLATE(12.5, '.', ',') FROM DUAL", "12,5"},
      {"SELECT TRANSLATE('a', 'a') FROM DUAL", "ORA-00909"},
  });
}

}  // namespace
