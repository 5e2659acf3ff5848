// Hostile and malformed input, and two sessions on one database file.
#include <chrono>
#include <fstream>
#include <set>

#include "platform/sql/builtins.h"
#include "platform/sql/engine.h"
#include "platform/sql/sql_fixture.h"

namespace {

// The number of the Oracle error a statement gives (0: none).
int Code(sql::Session& s, const std::string& text) {
  try {
    // Prepare stands inside the try because a statement can be refused at translation, before it
    // ever executes; both kinds of refusal end up as the same returned number.
    auto st = s.Prepare(text);
    st->Execute();
    // A query is read to its last row, since an error in an expression may appear only when the
    // row that needs it is fetched. For other statements IsQuery() ends the loop at once.
    while (st->IsQuery() && st->Fetch()) {
    }
  } catch (const sql::OracleError& e) {
    return e.Code;
  }
  // Zero therefore means that the statement was prepared, executed and read to its end without an
  // OracleError. Exceptions of other types are not caught and fail the calling test.
  return 0;
}

class HostileTest : public SqlTest {
 protected:
  // This member hides the free function of the same name inside the fixture, so the call needs the
  // :: qualifier to reach the two-argument one.
  int Code(const std::string& text) { return ::Code(*s, text); }
};

TEST_F(HostileTest, WrongArgumentCountsAreRefusedAtTranslation) {
  for (const char* text :
       {"SELECT SUBSTR() FROM DUAL", "SELECT TRIM() FROM DUAL", "SELECT RTRIM() FROM DUAL",
        "SELECT INSTR('abc') FROM DUAL", "SELECT SUBSTR('abc', 1, 2, 3) FROM DUAL", "SELECT NVL(1) FROM DUAL",
        "SELECT LPAD('a') FROM DUAL", "SELECT TO_CHAR() FROM DUAL", "SELECT DECODE(1, 2) FROM DUAL",
        "SELECT ROW_NUMBER(1) OVER (ORDER BY 1) FROM DUAL", "SELECT MOD(1) FROM DUAL",
        "SELECT COALESCE(1) FROM DUAL", "SELECT ADD_MONTHS(SYSDATE) FROM DUAL"}) {
    // 909 is ORA-00909, invalid number of arguments. The text is streamed so that a failure tells
    // which of the calls it was.
    EXPECT_EQ(Code(text), 909) << text;
  }
  // The optional arguments must still be accepted: the search starts at 1 and the second 'c' of
  // 'abcabc' stands at position 6.
  EXPECT_EQ(One("SELECT INSTR('abcabc', 'c', 1, 2) FROM DUAL"), "6");
  EXPECT_EQ(One("SELECT SUBSTR('abc', 2) FROM DUAL"), "bc");
}

// Every generator of the registry at its fewest and most arguments: none may reach for an
// argument the call does not have, and each runs on SQLite.
TEST_F(HostileTest, EveryBuiltinTranslatesAndRunsAtEachEndOfItsArity) {
  // These names are valid only with an OVER clause, which the loop below appends; a new analytic
  // function in the registry has to be added here too, or its bare call is tried.
  const std::set<std::string> analytic = {"ROW_NUMBER", "RANK",        "DENSE_RANK", "LAG",
                                          "LEAD",       "FIRST_VALUE", "LAST_VALUE"};
  for (const sql::Builtin& b : sql::Builtins()) {
    ASSERT_NE(b.generate, nullptr) << b.name;
    const std::string types = b.argTypes;
    // A negative maxArgs means there is no upper bound, so two more than the minimum stand in for
    // it: with minArgs 2 the calls tried have 2 and 4 arguments.
    for (int n : {b.minArgs, b.maxArgs < 0 ? b.minArgs + 2 : b.maxArgs}) {
      std::string call = std::string(b.name) + "(";
      for (int i = 0; i < n; ++i) {
        // The last letter of argTypes serves for the arguments beyond it: with two letters, the
        // third argument has i = 2 and min(2, 1) = 1 picks the second letter again. An empty
        // string is tested first because size() - 1 would wrap around.
        char k = types.empty() ? 'A' : types[std::min<size_t>(static_cast<size_t>(i), types.size() - 1)];
        // D becomes a date and V a text; other letters become the number 1. The text is '1', which
        // also converts where a number is wanted.
        call += std::string(i ? ", " : "") + (k == 'D' ? "SYSDATE" : k == 'V' ? "'1'" : "1");
      }
      call += ")";
      if (analytic.count(b.name)) call += " OVER (ORDER BY 1)";
      // TO_DATE('1', '1'): the text outlasts its format, as on the server
      const bool dateFormat =
          std::string(b.name).rfind("TO_", 0) == 0 && b.result == sql::DataType::Date && n > 1;
      // 1830 is ORA-01830, the format ending before the whole text is converted. Code() returns on
      // the first error, so 0 also shows that the rows could be read.
      EXPECT_EQ(Code("SELECT " + call + " FROM DUAL"), dateFormat ? 1830 : 0) << call;
    }
  }
}

TEST_F(HostileTest, DeepNestingIsAnErrorNotAStackOverflow) {
  // The parentheses are left unclosed, as are the blocks and sub-queries below. The depth limit
  // has to be met on the way in, before the parser finds that the text ends too early, or the
  // number would be that of a syntax error.
  std::string parens = "SELECT " + std::string(20000, '(');
  std::string minus = "SELECT ";
  // The blank after each minus matters: two minus signs together would start a comment and leave
  // nothing nested.
  for (int i = 0; i < 20000; ++i) minus += "- ";
  minus += "1 FROM DUAL";
  std::string nots = "SELECT 1 FROM DUAL WHERE ";
  for (int i = 0; i < 20000; ++i) nots += "NOT ";
  nots += "1 = 1";
  std::string chain = "SELECT 1";
  // A chain of additions can be parsed in a loop without recursion, yet its left-associative tree
  // grows one level per operator, so later walks over the tree need the limit as well.
  for (int i = 0; i < 50000; ++i) chain += " + 1";
  chain += " FROM DUAL";
  std::string blocks;
  for (int i = 0; i < 5000; ++i) blocks += "BEGIN ";
  std::string subqueries = "SELECT 1 FROM DUAL WHERE 1 IN (";
  for (int i = 0; i < 5000; ++i) subqueries += "SELECT 1 FROM DUAL WHERE 1 IN (";
  for (const std::string& text : {parens, minus, nots, chain, blocks, subqueries}) {
    EXPECT_EQ(Code(text), 6553) << text.substr(0, 40);
  }
  // what real statements nest still runs
  std::string fine = "SELECT " + std::string(20, '(') + "1" + std::string(20, ')') + " + 1";
  // The sum is 1 inside 20 parentheses, plus 1, plus 100 more, which gives 102.
  for (int i = 0; i < 100; ++i) fine += " + 1";
  EXPECT_EQ(One(fine + " FROM DUAL"), "102");
}

TEST_F(HostileTest, NumberFormatMasksOfAnyLength) {
  // 1635 fills the four places before the point and the 130 after it become zeros. The leading
  // blank of the answer is the place kept for the sign.
  std::string mask = "9999D" + std::string(130, '9');
  EXPECT_EQ(One("SELECT TO_CHAR(1635, '" + mask + "') FROM DUAL"), " 1635." + std::string(130, '0'));
  // FM drops the sign's blank and the 399 unused places in front, while each 0 after the point
  // must print a digit: a 5 and then 399 zeros.
  EXPECT_EQ(
      One("SELECT TO_CHAR(2.5, 'FM" + std::string(400, '9') + "D" + std::string(400, '0') + "') FROM DUAL"),
      "2." + std::string(1, '5') + std::string(399, '0'));
}

// Every prefix of a statement is either refused with an Oracle error or runs; none reads
// past the end of its tokens (the sanitizers see to that).
TEST_F(HostileTest, EveryPrefixOfAStatementIsRefusedCleanly) {
  // Each literal is copied into a std::string here, which gives the loop below its size() and
  // substr().
  for (const std::string text :
       {"CREATE TABLE T (A NUMBER(1,2) DEFAULT 0 NOT NULL, B VARCHAR2(10 CHAR), CONSTRAINT PK PRIMARY KEY "
        "(A))",
        "SELECT a.x, b.* FROM t a LEFT OUTER JOIN u b ON a.id = b.id(+) WHERE x IN (SELECT 1 FROM dual) "
        "ORDER BY 1 DESC NULLS LAST FOR UPDATE NOWAIT",
        "SELECT CAST(1 AS NUMBER(5)), COUNT(*) OVER (PARTITION BY 1 ORDER BY 2), LISTAGG(x, ',') WITHIN "
        "GROUP (ORDER BY x) FROM t GROUP BY x HAVING COUNT(*) > 1",
        "DECLARE CURSOR c (p NUMBER) IS SELECT 1 FROM dual; v NUMBER := 1; BEGIN FOR r IN c(1) LOOP "
        "IF v > 1 THEN NULL; ELSIF v < 0 THEN EXIT; ELSE v := v + 1; END IF; END LOOP; EXCEPTION WHEN "
        "OTHERS THEN RAISE; END;",
        "CREATE SEQUENCE S START WITH 1 INCREMENT BY 1", "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'",
        "UPDATE t SET (a, b) = (SELECT 1, 2 FROM dual) WHERE c = :c",
        "INSERT INTO t (a) SELECT DATE '2026-01-01' FROM dual"}) {
    // The bounds take in both the empty text at n = 0 and the complete statement at n = size().
    // Prefixes are really executed, so one that happens to be complete takes effect for those
    // after it; that is why no particular error number is expected.
    for (size_t n = 0; n <= text.size(); ++n) {
      int code = Code(text.substr(0, n));
      EXPECT_GE(code, 0) << text.substr(0, n);
    }
  }
  // One prefix is pinned to its exact answer, ORA-00907, the missing right parenthesis.
  EXPECT_EQ(Code("CREATE TABLE T (A NUMBER(1,"), 907);
}

TEST_F(HostileTest, OversizedNumbersAndWidths) {
  // Twenty nines exceed the largest signed 64-bit integer, about 9.2e18, so the value must be
  // refused as ORA-01426 and not wrapped into a plausible start.
  EXPECT_EQ(Code("CREATE SEQUENCE S START WITH 99999999999999999999"), 1426);
  EXPECT_EQ(Code("CREATE SEQUENCE S INCREMENT BY 99999999999999999999"), 1426);
  EXPECT_EQ(Code("SELECT LPAD('a', 99999999999) FROM DUAL"), 6502);
  // The clock shows that the width is checked before any padding is built: making 200 million
  // characters first and measuring them afterwards could miss the one-second bound.
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(Code("SELECT RPAD('a', 200000000, 'xy') FROM DUAL"), 6502);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
  EXPECT_EQ(Code("SELECT RPAD('é', 4000, 'é') FROM DUAL"), 6502);  // 8000 bytes
  // 4000 single-byte characters are accepted, in contrast to the same count of two-byte ones
  // above.
  EXPECT_EQ(One("SELECT LENGTH(LPAD('a', 4000, 'b')) FROM DUAL"), "4000");
  // A width below the text's length cuts the text and keeps its left end, for LPAD too.
  EXPECT_EQ(One("SELECT LPAD('abc', 2) FROM DUAL"), "ab");
}

TEST(EngineOpen, AFileThatIsNoDatabaseFailsWithoutLeakingItsHandle) {
  // The process number in the name keeps test processes running at the same time from using one
  // another's file.
  auto path =
      (std::filesystem::temp_directory_path() / ("korva_notdb_" + std::to_string(::getpid()))).string();
  {
    // The stream lives in its own block so that it is flushed and closed before the engine opens
    // the path.
    std::ofstream f(path, std::ios::binary);
    // The bytes cannot be taken for a database because an SQLite file begins with a fixed header
    // text.
    f << std::string(8192, 'x');
  }
  sql::Engine engine;
  try {
    engine.Open(path, "KORVA");
    ADD_FAILURE() << "opened";
  } catch (const sql::OracleError&) {
  }
  // This overload of remove throws on failure, so on a platform that will not delete an open file,
  // a handle left behind by the failed Open makes the test fail here.
  std::filesystem::remove(path);
}

// Two sessions on one database file, as two hosts are.
class TwoSessions : public SqlTest {
 protected:
  void SetUp() override {
    // The wait must stay above the 150 ms that the lock conflict test measures as its lower bound.
    engine.SetBusyTimeout(200);
    SqlTest::SetUp();
    Script(
        "CREATE TABLE KORVA_VEN.ORDEM (NUMERO NUMBER(10) PRIMARY KEY, CLIENTE VARCHAR2(20));\n"
        "CREATE SEQUENCE KORVA_VEN.SEQ_ORDEM START WITH 1;\n");
    other = engine.Open(path_, "KORVA");
  }
  void TearDown() override {
    // The second session is released before the base class tears down what both share.
    other.reset();
    SqlTest::TearDown();
  }
  int Code(const std::string& text) { return ::Code(*s, text); }
  std::unique_ptr<sql::Session> other;
};

TEST_F(TwoSessions, AWriteAfterAnotherSessionsCommitIsNotRefused) {
  s->StartTransaction();
  // This read comes before the other session's commit on purpose: in SQLite a transaction that
  // keeps its old read snapshot cannot be upgraded to a write once another connection has
  // committed.
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_VEN.ORDEM"), "0");
  other->StartTransaction();
  other->ExecuteDirect("INSERT INTO KORVA_VEN.ORDEM VALUES (1, 'B')");
  other->Commit();
  // statement-level consistency: the next statement sees the other session's commit
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_VEN.ORDEM"), "1");
  // Key 2 avoids the other session's row 1, so a refusal could come only from the locking and not
  // from the primary key.
  EXPECT_EQ(Code("INSERT INTO KORVA_VEN.ORDEM VALUES (2, 'A')"), 0);
  EXPECT_TRUE(s->InTransaction());
  // a block's write in the open transaction, too
  other->ExecuteDirect("SELECT COUNT(*) FROM KORVA_VEN.ORDEM");
  Exec("BEGIN UPDATE KORVA_VEN.ORDEM SET CLIENTE = 'AA' WHERE NUMERO = 2; END;");
  s->Commit();
  EXPECT_EQ(::Code(*other, "SELECT * FROM KORVA_VEN.ORDEM"), 0);
  auto st = other->Prepare("SELECT CLIENTE FROM KORVA_VEN.ORDEM ORDER BY NUMERO");
  st->Execute();
  std::vector<std::string> got;
  while (st->Fetch()) got.push_back(st->Value(0).AsString());
  // Row 1 is the other session's 'B'; row 2 was inserted as 'A' and changed by the block to 'AA',
  // so both writes reached the commit.
  EXPECT_EQ(got, (std::vector<std::string>{"B", "AA"}));
}

TEST_F(TwoSessions, ARealLockConflictWaitsThenGivesOra00054) {
  s->StartTransaction();
  Exec("INSERT INTO KORVA_VEN.ORDEM VALUES (1, 'A')");
  other->StartTransaction();
  // reading is never blocked, and sees only committed rows
  EXPECT_EQ(::Code(*other, "SELECT * FROM KORVA_VEN.ORDEM"), 0);
  // 54 is ORA-00054, resource busy. FOR UPDATE asks for the write lock that the uncommitted insert
  // holds, unlike the plain SELECT before it.
  EXPECT_EQ(::Code(*other, "SELECT * FROM KORVA_VEN.ORDEM FOR UPDATE NOWAIT"), 54);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(::Code(*other, "INSERT INTO KORVA_VEN.ORDEM VALUES (2, 'B')"), 54);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(150));  // it waited
  EXPECT_TRUE(other->InTransaction());  // the refused statement left the transaction open
  s->Commit();
  // The same text succeeds once the lock is gone, in the transaction that the refusal left open.
  EXPECT_EQ(::Code(*other, "INSERT INTO KORVA_VEN.ORDEM VALUES (2, 'B')"), 0);
  other->Commit();
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_VEN.ORDEM"), "2");
}

TEST_F(TwoSessions, SequenceValuesAreNeverGivenBack) {
  s->StartTransaction();
  EXPECT_EQ(One("SELECT KORVA_VEN.SEQ_ORDEM.NEXTVAL FROM DUAL"), "1");
  // This takes value 2 inside the transaction. The rollback removes the row but not the step of
  // the sequence, so the next value is 3.
  Exec("INSERT INTO KORVA_VEN.ORDEM VALUES (KORVA_VEN.SEQ_ORDEM.NEXTVAL, 'A')");
  s->Rollback();
  EXPECT_EQ(One("SELECT KORVA_VEN.SEQ_ORDEM.NEXTVAL FROM DUAL"), "3");
  // the other session takes its value while this one holds the write lock on nothing
  s->StartTransaction();
  auto q = other->Prepare("SELECT KORVA_VEN.SEQ_ORDEM.NEXTVAL FROM DUAL");
  q->Execute();
  ASSERT_TRUE(q->Fetch());
  EXPECT_EQ(Str(q->Value(0)), "4");
  // a failed statement and a failed block give nothing back either
  Exec("INSERT INTO KORVA_VEN.ORDEM VALUES (KORVA_VEN.SEQ_ORDEM.NEXTVAL, 'A')");
  // The key works out as 5 + 0 * 6 = 5, which the insert above has just used, so ORA-00001 follows
  // and value 6 is spent.
  EXPECT_EQ(Code("INSERT INTO KORVA_VEN.ORDEM VALUES (5 + 0 * KORVA_VEN.SEQ_ORDEM.NEXTVAL, 'B')"), 1);
  // The block spends value 7 before it raises its own error, which undoes the insert.
  EXPECT_EQ(Code("BEGIN INSERT INTO KORVA_VEN.ORDEM VALUES (KORVA_VEN.SEQ_ORDEM.NEXTVAL, 'C'); "
                 "RAISE_APPLICATION_ERROR(-20001, 'no'); END;"),
            20001);
  s->Rollback();
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_VEN.ORDEM"), "0");
  // Values 5, 6 and 7 went to the insert, the failed insert and the failed block, so 8 is next
  // although no row is left.
  EXPECT_EQ(One("SELECT KORVA_VEN.SEQ_ORDEM.NEXTVAL FROM DUAL"), "8");
}

}  // namespace
