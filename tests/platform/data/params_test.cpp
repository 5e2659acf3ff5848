// Parameters: names in order of appearance, repetition, what is skipped, binding.
#include "tests/platform/data/data_fixture.h"

// Each case pairs a statement with the names expected from it, joined by blanks. A name is listed
// once, at its first appearance and in its first spelling, and letter case does not tell names
// apart: ":b", ":a", ":B" give "b a". Colons inside quotes or comments, in ":=" and in "::" start
// no parameter, but a quoted name right after a colon does.
TEST(ParamNames, OrderRepetitionAndSkippedText) {
  struct Case {
    const char* sql;
    const char* names;
  };
  const Case cases[] = {
      {"SELECT * FROM T WHERE A = :empresa AND B = :1", "empresa 1"},
      {"SELECT * FROM T WHERE A = :b AND B = :a OR C = :B", "b a"},
      {"SELECT ':x' FROM T WHERE A = :y", "y"},
      {"SELECT \"A:B\" FROM T -- :c\nWHERE A = :d /* :e */", "d"},
      {"BEGIN v := :p; x := 1; END;", "p"},
      {"SELECT a::int FROM T WHERE b = :q", "q"},
      {"SELECT TO_CHAR(D, 'HH24:MI') FROM T WHERE D > :inicio", "inicio"},
      {"UPDATE T SET ID = :ID, NOME = :NOME WHERE ID = :OLD_ID", "ID NOME OLD_ID"},
      {"SELECT 1 FROM DUAL", ""},
      {"SELECT :\"Quoted\" FROM DUAL", "Quoted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Join(ParseParamNames(c.sql)), c.names);
  }
}

// Blanks and comments are skipped and anything left makes the answer false. Empty text leaves
// nothing and so counts as comment-only, although TQuery::ExecSQL refuses it while accepting a
// real comment.
TEST(ParamNames, CommentOnlyStatements) {
  EXPECT_TRUE(IsCommentOnly("/* inserido para permitir alterar */"));
  EXPECT_TRUE(IsCommentOnly("  -- nada\n  /* x */\r\n"));
  EXPECT_TRUE(IsCommentOnly(""));
  EXPECT_FALSE(IsCommentOnly("/* x */ DELETE T"));
}

TEST(Params, TypedValuesAndBinding) {
  TParams ps;
  ps.ParseSQL("SELECT * FROM T WHERE A = :a AND B = :b AND C = :c AND D = :d", true);
  ASSERT_EQ(ps.Count(), 4);
  // The statement says ":a"; the lookup ignores letter case.
  ps.ParamByName("A")->SetAsInteger(1);
  ps[1]->SetAsString("");
  ps.ParamByName("c")->SetAsDateTime(EncodeDate(2026, 1, 2));
  // Given a plain Variant, the parameter takes its type from the value, here a double and so
  // ftFloat.
  ps.ParamByName("d")->SetValue(Variant(2.5));
  EXPECT_EQ(ps[0]->DataType(), ftInteger);
  EXPECT_TRUE(VarIsNull(ps[1]->BindValue()));  // the empty text binds as NULL
  EXPECT_EQ(ps[2]->BindValue().VarType(), varDate);
  EXPECT_EQ(ps[3]->DataType(), ftFloat);
  // Clearing removes the value but not the type, so a null can still be bound as a float.
  ps[3]->Clear();
  EXPECT_TRUE(ps[3]->IsNull());
  EXPECT_EQ(ps[3]->DataType(), ftFloat);
  // Caught by hand rather than with EXPECT_THROW because the message is checked too.
  try {
    ps.ParamByName("zz");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Parameter 'zz' not found");
  }
}

// What a parameter hands to the server: by its declared type, whatever the value's own type.
TEST(Params, BindValueFollowsTheDeclaredType) {
  struct Case {
    const char* name;
    TFieldType type;
    Variant value;
    TVarType bound;
    Variant expected;  // compared by value; unused when bound is varNull
  };
  // The declared type decides the outcome. The text " 42 " in a small integer is trimmed and bound
  // as the 64-bit 42, the number 12 in a character type becomes "12", and blank text in an integer
  // becomes NULL instead of zero. In a date, 46000.5 is a day number plus half a day.
  const Case cases[] = {
      {"text as text", ftString, Variant("abc"), varUString, Variant("abc")},
      {"long text as text", ftMemo, Variant("a text longer than nine bytes"), varUString,
       Variant("a text longer than nine bytes")},
      {"empty text", ftString, Variant(""), varNull, Variant()},
      {"number to text", ftFixedChar, Variant(12), varUString, Variant("12")},
      {"integer widened", ftInteger, Variant(7), varInt64, Variant(int64_t{7})},
      {"large integer", ftLargeint, Variant(int64_t{9000000000}), varInt64, Variant(int64_t{9000000000})},
      {"integer from text", ftSmallint, Variant(" 42 "), varInt64, Variant(int64_t{42})},
      {"blank text to integer", ftInteger, Variant("  "), varNull, Variant()},
      {"float", ftFloat, Variant(2.5), varDouble, Variant(2.5)},
      {"whole number to BCD", ftBCD, Variant(3), varDouble, Variant(3.0)},
      {"currency", ftCurrency, Variant(1.25), varDouble, Variant(1.25)},
      {"date and time", ftDateTime, Variant::FromDate(46000.5), varDate, Variant::FromDate(46000.5)},
      {"number to date", ftDate, Variant(46000.0), varDate, Variant::FromDate(46000.0)},
      {"boolean", ftBoolean, Variant(true), varBoolean, Variant(true)},
      {"null float", ftFloat, Variant::Null(), varNull, Variant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TParam p("P");
    // The type is declared before the value, and the assertion below makes sure SetValue did not
    // replace it with the value's own type.
    p.SetDataType(c.type);
    p.SetValue(c.value);
    ASSERT_EQ(p.DataType(), c.type);
    const Variant b = p.BindValue();
    EXPECT_EQ(b.VarType(), c.bound);
    if (c.bound != varNull) {
      EXPECT_TRUE(b == c.expected) << b.AsString();
    }
  }
}
