/*
 * Checks the value type that carries numbers, texts, dates and the two kinds of nothing, Null and
 * Unassigned. The tests follow a value from its type tag through conversion to text and numbers,
 * then to errors, equality and finally the storage of texts. The tag decides how the same stored
 * bits are read, so many cases build a value with an explicit tag. Expected texts use the default
 * settings, with a decimal comma and day/month/year dates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/core/variant.h"

namespace {

TEST(Variant, TypeTags) {
  EXPECT_EQ(Variant().VarType(), varEmpty);
  EXPECT_EQ(Null.VarType(), varNull);
  EXPECT_EQ(Variant(1).VarType(), varInteger);
  EXPECT_EQ(Variant(int64_t{1}).VarType(), varInt64);
  EXPECT_EQ(Variant(1.5).VarType(), varDouble);
  EXPECT_EQ(Variant(true).VarType(), varBoolean);
  EXPECT_EQ(Variant("x").VarType(), varUString);
  EXPECT_EQ(Variant::FromDate(1).VarType(), varDate);
  EXPECT_EQ(Variant::FromCurrency(1).VarType(), varCurrency);
  EXPECT_TRUE(Variant::OfType(varByte, int64_t{1}).IsOrdinal());
  EXPECT_TRUE(Variant::OfType(varSingle, 1.0).IsFloat());
  EXPECT_TRUE(Variant::OfType(varString, int64_t{1}).IsText());
  EXPECT_FALSE(Variant::FromDate(1).IsNumeric());
  EXPECT_EQ(VarTypeName(varUString), "UnicodeString");
  EXPECT_EQ(VarTypeName(varNull), "Null");
}

// The tag shapes the text: the bits of -1 tagged varUInt64 read as the largest unsigned number,
// currency is rounded to four decimals, and a date with no time part prints the date alone.
TEST(Variant, ToText) {
  const std::vector<std::pair<Variant, std::string>> cases = {
      {Null, ""},
      {Unassigned, ""},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(42), "42"},
      {Variant(-1.5), "-1,5"},
      {Variant(0.1 + 0.2), "0,3"},
      {Variant::FromCurrency(1.23456), "1,2346"},
      {Variant::OfType(varSingle, 0.1), "0,1"},
      {Variant::OfType(varUInt64, int64_t{-1}), "18446744073709551615"},
      {Variant::FromDate(EncodeDate(2024, 3, 5)), "05/03/2024"},
      {Variant::FromDate(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)), "05/03/2024 14:07:09"},
      {Variant("ação"), "ação"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(v.AsString(), text) << VarTypeName(v.VarType());
  EXPECT_EQ(VarToStrDef(Null, "-"), "-");
  EXPECT_EQ(VarToStr(Variant(7)), "7");
}

TEST(Variant, ToNumbers) {
  EXPECT_DOUBLE_EQ(Variant("1,5").AsFloat(), 1.5);
  EXPECT_EQ(Variant(" 12 ").AsInteger(), 12);
  EXPECT_EQ(Variant("2,5").AsInteger(), 2);  // banker's rounding
  // Halves go to the even neighbour: 3.5 rises to 4 while the 2,5 above falls to 2.
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  // Narrow tags wrap instead of failing: 300 - 256 = 44 for a byte, and 200 - 256 = -56 for the
  // signed type below.
  EXPECT_EQ(Variant::OfType(varByte, int64_t{300}).AsInteger(), 44);
  EXPECT_EQ(Variant::OfType(varShortInt, int64_t{200}).AsInteger(), -56);
  EXPECT_EQ(Variant::OfType(varInteger, 2.5).AsInteger(), 2);
  EXPECT_DOUBLE_EQ(Variant::FromCurrency(1.23456).AsFloat(), 1.2346);
  EXPECT_EQ(Variant(int64_t{9000000000LL}).AsInt64(), 9000000000LL);
  // Unlike the narrow tags, reading a value beyond 32 bits as an integer raises an error and
  // doesn't wrap.
  EXPECT_THROW(Variant(int64_t{9000000000LL}).AsInteger(), EVariantError);
  EXPECT_TRUE(Variant("True").AsBoolean());
  EXPECT_FALSE(Variant(0).AsBoolean());
  EXPECT_EQ(Variant("05/03/2024").AsDateTime(), EncodeDate(2024, 3, 5));
  // A plain number is taken as a count of days from 30 December 1899, and day 45356 is 5 March
  // 2024.
  EXPECT_EQ(Variant(45356).AsDateTime(), EncodeDate(2024, 3, 5));
}

// The exception type tells the causes apart: a value that holds nothing raises EVariantError, a
// text that can't be read raises EConvertError. Callers that catch just one of them depend on
// this.
TEST(Variant, ConversionErrors) {
  try {
    Null.AsFloat();
    FAIL();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message, "Could not convert variant of type (Null) into type (Double)");
  }
  try {
    Unassigned.AsInteger();
    FAIL();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message, "Could not convert variant of type (Empty) into type (Integer)");
  }
  EXPECT_THROW(Variant("abc").AsFloat(), EConvertError);
  try {
    Variant("abc").AsInteger();
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Could not convert variant of type (UnicodeString) into type (Integer)");
  }
  EXPECT_THROW(Variant("abc").AsDateTime(), EConvertError);
  EXPECT_THROW(Null.AsDateTime(), EVariantError);
  EXPECT_THROW(Null.AsBoolean(), EVariantError);
}

// In these cases Null equals only Null, while Unassigned also equals "" and 0. A text is compared
// with a number by its numeric value, and one that can't be read is simply unequal, with no
// exception.
TEST(Variant, Equality) {
  struct Case {
    Variant a;
    Variant b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {Null, Null, true},
      {Null, Variant(0), false},
      {Null, Variant(""), false},
      {Null, Unassigned, false},
      {Unassigned, Unassigned, true},
      {Unassigned, Variant(""), true},
      {Unassigned, Variant(0), true},
      {Variant(1), Variant(1.0), true},
      {Variant(1), Variant(int64_t{1}), true},
      {Variant("1"), Variant(1), true},
      {Variant("1,5"), Variant(1.5), true},
      {Variant("abc"), Variant(1), false},
      {Variant("a"), Variant("A"), false},
      {Variant("ação"), Variant("ação"), true},
      {Variant(true), Variant(true), true},
      {Variant(true), Variant(false), false},
      {Variant::FromDate(45356), Variant(45356), true},
      {Variant::OfType(varByte, int64_t{5}), Variant::OfType(varSmallint, int64_t{5}), true},
      {Variant::OfType(varUInt64, int64_t{-1}), Variant(int64_t{-1}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.a.AsString() << " vs " << c.b.AsString();
    // The reverse order is checked too, because the operands may have different tags and the
    // result must not depend on which comes first.
    EXPECT_EQ(c.b == c.a, c.equal) << c.b.AsString() << " vs " << c.a.AsString();
  }
}

}  // namespace

namespace {
// Where int64_t is long, long long is a separate type of the same width, and likewise for their
// unsigned forms. Each needs an unambiguous conversion or these lines won't compile.
TEST(Variant, EveryIntegerTypeConverts) {
  EXPECT_EQ(Variant(5LL).VarType(), varInt64);
  EXPECT_EQ(Variant(5u).VarType(), varLongWord);
  EXPECT_EQ(Variant(size_t{5}).VarType(), varUInt64);
  EXPECT_EQ(Variant(5ULL).AsInteger(), 5);
  EXPECT_EQ(Variant(short{-5}).AsInteger(), -5);
}
}  // namespace

// A text of any length, with any bytes, survives copies, moves and assignments, whether it
// sits inside the value or is shared on the heap.
TEST(Variant, TextsKeepTheirBytesAcrossCopiesAndMoves) {
  // The explicit length keeps the zero byte; without it the string would end after "a".
  const std::string nul("a\0b", 3);
  for (const std::string& t : {std::string(), std::string("123456789"), std::string("1234567890"), nul,
                               std::string(1000, 'x') + nul, std::string("Frigorífico Korva")}) {
    // The size identifies the case, as the texts themselves hold zero bytes or run to 1003
    // characters.
    SCOPED_TRACE(t.size());
    Variant a(t);
    EXPECT_EQ(a.AsString(), t);
    EXPECT_EQ(Variant::OfText(t.data(), t.size()).AsString(), t);
    Variant b = a;  // shared
    Variant c;
    c = b;
    // An assignment that released its old text before taking the new one would lose the text here.
    c = c;  // self-assignment keeps it
    EXPECT_EQ(c.AsString(), t);
    Variant d = std::move(b);
    EXPECT_EQ(d.AsString(), t);
    EXPECT_TRUE(b.IsText());  // what a move leaves is still a text
    a = Variant(7);           // the old text let go; the copies keep theirs
    EXPECT_EQ(a.AsInteger(), 7);
    EXPECT_EQ(c.AsString(), t);
    EXPECT_EQ(d.TextView(), t);
    // Both sides may share one text at this point, so letting go of d's share must not free what c
    // still uses.
    d = c;
    EXPECT_EQ(d.AsString(), t);
  }
  std::vector<Variant> linhas(100, Variant(std::string(40, 'z')));
  // Growing the vector normally moves its elements to new storage; entry 99, the last of the
  // original texts, shows they survive it.
  linhas.resize(1000, Variant(2.5));
  EXPECT_EQ(linhas[99].AsString(), std::string(40, 'z'));
  EXPECT_EQ(linhas[999].AsFloat(), 2.5);
}
