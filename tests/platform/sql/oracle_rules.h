/*
 * Pairs SQL statements with the exact answers expected of them, over a small schema that the
 * runner must load first. Each function returns one group of rules as a new vector, so groups can
 * be run separately. Within a group the order counts, because some statements write rows that
 * later ones read or collide with. Nothing here executes SQL: the runner has to turn rows and
 * errors into the text form that the answers use.
 */
#pragma once
// The server's answers, case by case, on a small table: every back end gives these.
#include <vector>

// Both members are plain pointers that own nothing, so text built at run time must outlive the
// rule. A NULL is written as the word NULL, while an empty answer means that the statement
// succeeded and gave no rows.
struct OracleRule {
  const char* sql;
  const char* want;  // the first column of the rows, joined by '|', or "ORA-nnnnn"
};

// The three rows put a NULL in NOME at ID 2 and in VALOR at ID 3, which many answers rely on. DATA
// is left out of the inserts so that its default applies. A changed row or value here means
// checking the expected answers of all groups.
inline const char* const kOracleRulesSchema = R"(
CREATE TABLE KORVA.T (
  ID NUMBER(5) NOT NULL,
  NOME VARCHAR2(5),
  SIGLA CHAR(2),
  VALOR NUMBER(5,2),
  DATA DATE DEFAULT SYSDATE,
  CONSTRAINT PK_T PRIMARY KEY (ID)
);
INSERT INTO KORVA.T (ID, NOME, VALOR) VALUES (1, 'b', 2.5);
INSERT INTO KORVA.T (ID, NOME, VALOR) VALUES (2, NULL, 1);
INSERT INTO KORVA.T (ID, NOME, VALOR) VALUES (3, 'a', NULL);
)";

// A text compared with a number is converted to a number, so '10' and ' 10' both equal 10 while
// 'abc' gives ORA-01722. DECODE instead goes by its first search value: for DECODE(1, '01', ...)
// the 1 becomes '1', which differs from '01'. In concatenation a number below one loses its
// leading zero, so 0.5 gives 'n.5'.
inline std::vector<OracleRule> ImplicitConversionRules() {
  return {
      {"SELECT 1 FROM DUAL WHERE '10' = 10", "1"},
      {"SELECT 1 FROM DUAL WHERE 10 = ' 10'", "1"},
      {"SELECT 1 FROM DUAL WHERE 'abc' = 1", "ORA-01722"},
      {"SELECT ID FROM KORVA.T WHERE ID = '2'", "2"},
      {"SELECT DECODE('1', 1, 'y', 'n') FROM DUAL", "y"},
      // the first search value's type decides: '01' is text, so is 1 then
      {"SELECT DECODE(1, '01', 'y', 'n') FROM DUAL", "n"},
      {"SELECT DECODE(1, '1', 'y', 'n') FROM DUAL", "y"},
      {"SELECT DECODE(NOME, 1, 'one', 'other') FROM KORVA.T WHERE ID = 1", "ORA-01722"},
      // a simple CASE takes one type family
      {"SELECT CASE 1 WHEN '1' THEN 'y' ELSE 'n' END FROM DUAL", "ORA-00932"},
      {"SELECT CASE '1' WHEN '1' THEN 'y' ELSE 'n' END FROM DUAL", "y"},
      {"SELECT 'n' || 1.5 FROM DUAL", "n1.5"},
      {"SELECT 'n' || 0.5 FROM DUAL", "n.5"},
      {"SELECT '2' + 3 FROM DUAL", "5"},
      {"SELECT 'x' + 3 FROM DUAL", "ORA-01722"},
  };
}

// The order must be kept. ID 13 is refused with 1000 and then stored with 999.994, and the SELECT
// after it reads that row; ID 14 is refused twice before it is stored. NUMBER(5,2) leaves three
// digits before the point, which is why 1000 is too large.
inline std::vector<OracleRule> DeclaredTypeRules() {
  return {
      {"INSERT INTO KORVA.T (ID, NOME) VALUES (10, 'abcdef')", "ORA-12899"},
      {"INSERT INTO KORVA.T (ID, NOME) VALUES (10, 'ãéíõú')", ""},  // characters, not bytes
      {"UPDATE KORVA.T SET NOME = NOME || 'xxxxx' WHERE ID = 1", "ORA-12899"},
      {"INSERT INTO KORVA.T (ID, NOME) SELECT 11, 'abcdefg' FROM DUAL", "ORA-12899"},
      {"INSERT INTO KORVA.T (ID, SIGLA) VALUES (12, 'abc')", "ORA-12899"},
      {"INSERT INTO KORVA.T (ID, VALOR) VALUES (13, 1000)", "ORA-01438"},
      {"INSERT INTO KORVA.T (ID, VALOR) VALUES (13, 999.994)", ""},
      {"SELECT VALOR FROM KORVA.T WHERE ID = 13", "999.99"},
      {"INSERT INTO KORVA.T (ID, VALOR) VALUES (14, 999.995)", "ORA-01438"},  // rounds to 1000.00
      {"INSERT INTO KORVA.T (ID, VALOR) VALUES (14, 'abc')", "ORA-01722"},
      {"INSERT INTO KORVA.T (ID, VALOR) VALUES (14, '12.345')", ""},
      {"SELECT VALOR FROM KORVA.T WHERE ID = 14", "12.35"},
      {"INSERT INTO KORVA.T (ID) VALUES (123456)", "ORA-01438"},
      {"INSERT INTO KORVA.T (ID) VALUES (2.4)", "ORA-00001"},  // NUMBER(5) rounds to 2
      {"INSERT INTO KORVA.T (NOME) VALUES ('x')", "ORA-01400"},
      {"UPDATE KORVA.T SET ID = NULL WHERE ID = 1", "ORA-01407"},
  };
}

// NULL sorts as the largest value: last when ascending and first when descending, unless NULLS
// FIRST or LAST is given. LISTAGG leaves NULL values out, but a NULL sort key still takes its
// place: VALOR descending is NULL, 2.5, 1 and so gives 3-1-2.
inline std::vector<OracleRule> OrderingRules() {
  return {
      {"SELECT NOME FROM KORVA.T ORDER BY NOME", "a|b|NULL"},
      {"SELECT NOME FROM KORVA.T ORDER BY NOME DESC", "NULL|b|a"},
      {"SELECT NOME FROM KORVA.T ORDER BY NOME NULLS FIRST", "NULL|a|b"},
      {"SELECT NOME FROM KORVA.T ORDER BY NOME DESC NULLS LAST", "b|a|NULL"},
      {"SELECT LISTAGG(NOME, ',') WITHIN GROUP (ORDER BY NOME) FROM KORVA.T", "a,b"},
      {"SELECT LISTAGG(NOME, ',') WITHIN GROUP (ORDER BY NOME DESC) FROM KORVA.T", "b,a"},
      {"SELECT LISTAGG(ID, '-') WITHIN GROUP (ORDER BY VALOR DESC) FROM KORVA.T", "3-1-2"},
      {"SELECT LISTAGG(NOME) WITHIN GROUP (ORDER BY ID) FROM KORVA.T", "ba"},
      // ROWNUM numbers the rows before the sort; the sorted sub-query limits after it
      {"SELECT ROWNUM FROM KORVA.T ORDER BY ID DESC", "3|2|1"},
      {"SELECT ID FROM (SELECT ID FROM KORVA.T ORDER BY ID DESC) WHERE ROWNUM <= 2", "3|2"},
  };
}

// Three errors are told apart: day 32 exists in no month (01847), month 13 does not exist (01843),
// and day 31 is missing from February (01839). The last rule needs the session's clock to stand at
// 15/12/2026 12:00 before the schema's rows are inserted.
inline std::vector<OracleRule> DateRules() {
  return {
      {"SELECT TO_DATE('31/02/2026', 'DD/MM/YYYY') FROM DUAL", "ORA-01839"},
      {"SELECT TO_DATE('29/02/2025', 'DD/MM/YYYY') FROM DUAL", "ORA-01839"},
      {"SELECT TO_DATE('32/01/2026', 'DD/MM/YYYY') FROM DUAL", "ORA-01847"},
      {"SELECT TO_DATE('10/13/2026', 'DD/MM/YYYY') FROM DUAL", "ORA-01843"},
      {"SELECT TO_CHAR(TO_DATE('29/02/2024', 'DD/MM/YYYY'), 'DD/MM/YYYY') FROM DUAL", "29/02/2024"},
      // a column default takes the session's clock
      {"SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') FROM KORVA.T WHERE ID = 1", "15/12/2026 12:00"},
  };
}

// GREATEST and LEAST: a NULL argument makes the answer NULL.
inline std::vector<OracleRule> GreatestLeastRules() {
  // Worked for LEAST(ID, VALOR, 2, ID + 1): row 1 compares 1, 2.5, 2, 2 and gives 1; row 2
  // compares 2, 1, 2, 3 and gives 1; row 3 has a NULL VALOR and gives NULL. In a WHERE clause such
  // a NULL drops the row. MIN over no rows is NULL as well, which settles the last rule.
  return {
      {"SELECT GREATEST(1, NULL) FROM DUAL", "NULL"},
      {"SELECT LEAST(NULL, 1) FROM DUAL", "NULL"},
      {"SELECT GREATEST(3, 7, NULL) FROM DUAL", "NULL"},
      {"SELECT LEAST(NULL, 'a', 'b') FROM DUAL", "NULL"},
      {"SELECT GREATEST(3, 7, 5) || LEAST('b', 'a') || GREATEST(4) FROM DUAL", "7a4"},
      {"SELECT LEAST('b', NOME) FROM KORVA.T ORDER BY ID", "b|NULL|a"},
      {"SELECT GREATEST(VALOR, 2) FROM KORVA.T ORDER BY ID", "2.5|2|NULL"},
      {"SELECT GREATEST(ID, VALOR, 2) FROM KORVA.T ORDER BY ID", "2.5|2|NULL"},
      {"SELECT LEAST(ID, VALOR, 2, ID + 1) FROM KORVA.T ORDER BY ID", "1|1|NULL"},
      {"SELECT TO_CHAR(LEAST(DATA, DATA - 1), 'DD/MM/YYYY') FROM KORVA.T WHERE ID = 1", "14/12/2026"},
      {"SELECT LEAST(DATA, NULL) FROM KORVA.T WHERE ID = 1", "NULL"},
      {"SELECT ID FROM KORVA.T WHERE GREATEST(VALOR, 0) > 0 ORDER BY ID", "1|2"},
      {"SELECT ID FROM KORVA.T WHERE LEAST(NOME, 'z') IS NULL", "2"},
      {"SELECT GREATEST((SELECT MAX(VALOR) FROM KORVA.T), (SELECT MIN(ID) FROM KORVA.T WHERE ID > 5)) FROM "
       "DUAL",
       "NULL"},
  };
}

// LIKE has no escape character unless ESCAPE gives one: a backslash is a character as any.
inline std::vector<OracleRule> LikeRules() {
  // Each doubled backslash is a single one in the SQL. So '\%' as a pattern means a backslash
  // followed by anything, which 'X%' does not match. With ESCAPE '!' the pattern 'a!_b' wants a
  // real underscore, so 'axb' fails.
  return {
      {"SELECT COUNT(*) FROM DUAL WHERE 'LOTE A\\B' LIKE '%A\\B%'", "1"},
      {"SELECT COUNT(*) FROM DUAL WHERE 'LOTE AB' LIKE '%A\\B%'", "0"},
      {"SELECT COUNT(*) FROM DUAL WHERE 'A\\' LIKE '%\\'", "1"},
      {"SELECT COUNT(*) FROM DUAL WHERE '\\%' LIKE '\\%'", "1"},
      {"SELECT COUNT(*) FROM DUAL WHERE 'X%' LIKE '\\%'", "0"},
      {"SELECT COUNT(*) FROM DUAL WHERE 'A\\B' NOT LIKE 'A\\B'", "0"},
      {"SELECT COUNT(*) FROM DUAL WHERE 'a_b' LIKE 'a!_b' ESCAPE '!'", "1"},
      {"SELECT COUNT(*) FROM DUAL WHERE 'axb' LIKE 'a!_b' ESCAPE '!'", "0"},
      {"SELECT COUNT(*) FROM DUAL WHERE 'a%b' LIKE 'a\\%b' ESCAPE '\\'", "1"},
  };
}
