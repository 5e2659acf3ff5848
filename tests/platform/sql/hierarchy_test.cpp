// Hierarchical queries: START WITH ... CONNECT BY ... PRIOR, LEVEL, and the loop error.
#include "platform/sql/engine.h"

#include "platform/sql/sql_fixture.h"

namespace {

class HierarchyTest : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    // two trees: A (B (D), C) and X (Y)
    Script(R"(
CREATE TABLE KORVA_PCP.NO (ID NUMBER(5) NOT NULL, PAI NUMBER(5), NOME VARCHAR2(10));
INSERT INTO KORVA_PCP.NO VALUES (1, NULL, 'A');
INSERT INTO KORVA_PCP.NO VALUES (2, 1, 'B');
INSERT INTO KORVA_PCP.NO VALUES (3, 1, 'C');
INSERT INTO KORVA_PCP.NO VALUES (4, 2, 'D');
INSERT INTO KORVA_PCP.NO VALUES (10, NULL, 'X');
INSERT INTO KORVA_PCP.NO VALUES (11, 10, 'Y');
)");
  }
  // Each row's first two columns as "a:b".
  std::vector<std::string> Pairs(const std::string& sql) {
    auto st = s->Prepare(sql);
    st->Execute();
    std::vector<std::string> out;
    while (st->Fetch()) out.push_back(Str(st->Value(0)) + ":" + Str(st->Value(1)));
    return out;
  }
};

using V = std::vector<std::string>;

TEST_F(HierarchyTest, ThreeLevelsDepthFirstWithTheirLevels) {
  EXPECT_EQ(Pairs("SELECT NOME, LEVEL FROM KORVA_PCP.NO START WITH ID = 1 CONNECT BY PRIOR ID = PAI"),
            (V{"A:1", "B:2", "D:3", "C:2"}));
  // the clauses in the other order, a bind, qualified names and the reversed comparison
  auto st = s->Prepare(
      "SELECT N.NOME, LEVEL NIVEL FROM KORVA_PCP.NO N CONNECT BY N.PAI = PRIOR N.ID "
      "START WITH N.ID = :RAIZ ORDER BY N.NOME");
  st->Bind("RAIZ", Variant(2));
  st->Execute();
  V got;
  while (st->Fetch()) got.push_back(Str(st->Value(0)) + ":" + Str(st->Value(1)));
  EXPECT_EQ(got, (V{"B:1", "D:2"}));
  // walking up: from D to the root
  EXPECT_EQ(Pairs("SELECT NOME, LEVEL FROM KORVA_PCP.NO START WITH NOME = 'D' CONNECT BY ID = PRIOR PAI"),
            (V{"D:1", "B:2", "A:3"}));
}

TEST_F(HierarchyTest, WhereFiltersAfterTheWalkAndLevelLimitsIt) {
  const struct {
    const char* sql;
    V rows;
  } cases[] = {
      // a row left out by WHERE still leads to its children
      {"SELECT NOME, LEVEL FROM KORVA_PCP.NO WHERE NOME <> 'B' START WITH PAI IS NULL "
       "CONNECT BY PRIOR ID = PAI ORDER BY NOME",
       {"A:1", "C:2", "D:3", "X:1", "Y:2"}},
      {"SELECT NOME, LEVEL FROM KORVA_PCP.NO START WITH PAI IS NULL "
       "CONNECT BY PRIOR ID = PAI AND LEVEL <= 2 ORDER BY NOME",
       {"A:1", "B:2", "C:2", "X:1", "Y:2"}},
      // without START WITH every row is a root
      {"SELECT COUNT(*), MAX(LEVEL) FROM KORVA_PCP.NO CONNECT BY PRIOR ID = PAI", {"11:3"}},
      // the walk as a sub-query joined to another source, as reports use it
      {"SELECT P.NOME, T.NOME FROM KORVA_PCP.NO P, (SELECT I.PAI, I.NOME FROM KORVA_PCP.NO I "
       "START WITH I.ID = 1 CONNECT BY PRIOR I.ID = I.PAI) T WHERE P.ID = T.PAI ORDER BY T.NOME",
       {"A:B", "A:C", "B:D"}},
      {"SELECT COUNT(*), MAX(ID) FROM (SELECT * FROM KORVA_PCP.NO START WITH ID = 10 "
       "CONNECT BY PRIOR ID = PAI)",
       {"2:11"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pairs(c.sql), c.rows) << c.sql;
  // * lists the table's columns only
  auto st = s->Prepare("SELECT * FROM KORVA_PCP.NO START WITH ID = 4 CONNECT BY PRIOR ID = PAI");
  st->Execute();
  EXPECT_EQ(st->ColumnCount(), 3);
}

TEST_F(HierarchyTest, ALoopIsRefusedAndMisplacedWordsToo) {
  const struct {
    const char* sql;
    const char* error;
  } cases[] = {
      {"SELECT LEVEL FROM KORVA_PCP.NO", "ORA-01788"},
      {"SELECT NOME FROM KORVA_PCP.NO WHERE PRIOR ID = 1", "ORA-01788"},
      {"SELECT PRIOR NOME FROM KORVA_PCP.NO CONNECT BY PRIOR ID = PAI", "ORA-00976"},
      {"SELECT (SELECT LEVEL FROM DUAL) FROM KORVA_PCP.NO CONNECT BY PRIOR ID = PAI", "ORA-01788"},
      {"SELECT A.NOME FROM KORVA_PCP.NO A, KORVA_PCP.NO B CONNECT BY PRIOR A.ID = A.PAI", "ORA-03001"},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.sql).substr(0, 9), c.error) << c.sql;

  // A under D closes a loop A-B-D-A; X is its own parent
  Exec("UPDATE KORVA_PCP.NO SET PAI = 4 WHERE ID = 1");
  EXPECT_EQ(Error("SELECT NOME FROM KORVA_PCP.NO START WITH ID = 2 CONNECT BY PRIOR ID = PAI"),
            "ORA-01436: CONNECT BY loop in user data");
  // the error comes even when WHERE would leave the looping rows out
  EXPECT_EQ(
      Error("SELECT NOME FROM KORVA_PCP.NO WHERE NOME = 'Z' START WITH ID = 2 CONNECT BY PRIOR ID = PAI")
          .substr(0, 9),
      "ORA-01436");
  Exec("UPDATE KORVA_PCP.NO SET PAI = 10 WHERE ID = 10");
  EXPECT_EQ(Error("SELECT NOME FROM KORVA_PCP.NO START WITH ID = 10 CONNECT BY PRIOR ID = PAI").substr(0, 9),
            "ORA-01436");
  // the part of the table without a loop still walks
  EXPECT_EQ(Pairs("SELECT NOME, LEVEL FROM KORVA_PCP.NO START WITH ID = 3 CONNECT BY PRIOR ID = PAI"),
            (V{"C:1"}));
}

}  // namespace
