/*
 * Checks the text routines on UTF-8, together with the path, folder, environment and exception
 * helpers. Lengths and positions count characters, not bytes: "ação" takes 6 bytes but has length
 * 4. The general routines number characters from 1 and use 0 for "not found", while the helpers in
 * utf8 number them from 0. The tests don't depend on each other or on their order.
 */
#include <gtest/gtest.h>

#include "platform/core/sysutils.h"
#include "platform/core/utf8.h"

namespace {

// Out-of-range arguments are clipped, not refused: start 0 counts as 1, a count past the end stops
// there, a negative count yields nothing, and inserting at 99 appends. An empty search text is
// never found.
TEST(Text, CountsCharactersOfUtf8) {
  EXPECT_EQ(Length("ação"), 4);
  EXPECT_EQ(Length(""), 0);
  EXPECT_EQ(Copy("ação", 2, 2), "çã");
  EXPECT_EQ(Copy("ação", 0, 2), "aç");
  EXPECT_EQ(Copy("ação", 3, 100), "ão");
  EXPECT_EQ(Copy("ação", 5, 1), "");
  EXPECT_EQ(Copy("ação", 2, -1), "");
  EXPECT_EQ(Pos("ã", "ação"), 3);
  EXPECT_EQ(Pos("x", "ação"), 0);
  EXPECT_EQ(Pos("", "ação"), 0);
  EXPECT_EQ(PosEx("a", "ação a", 2), 6);
  EXPECT_EQ(Delete("ação", 2, 1), "aão");
  EXPECT_EQ(Delete("ação", 3, 10), "aç");
  EXPECT_EQ(Delete("ação", 5, 1), "ação");
  EXPECT_EQ(Insert("X", "ação", 3), "açXão");
  EXPECT_EQ(Insert("X", "ação", 99), "açãoX");
  EXPECT_EQ(LeftStr("ação", 2), "aç");
  EXPECT_EQ(RightStr("ação", 2), "ão");
  EXPECT_EQ(RightStr("ação", 9), "ação");
  EXPECT_EQ(StringOfChar("ç", 3), "ççç");
  EXPECT_EQ(StringOfChar("-", 0), "");
}

TEST(Text, TrimRemovesControlCharactersAndBlanks) {
  EXPECT_EQ(Trim("\t ação \r\n"), "ação");
  // The blank after \x01 also ends the escape; written as "\x01a" it would be the single character
  // 0x1A.
  EXPECT_EQ(TrimLeft("\x01 a "), "a ");
  EXPECT_EQ(TrimRight(" a \x1f"), " a");
  EXPECT_EQ(Trim("   "), "");
}

// The plain routines change ASCII letters only, so "ação" becomes "AçãO"; the Ansi ones handle
// accents too. Swapping one for the other changes which texts count as the same.
TEST(Text, Case) {
  EXPECT_EQ(UpperCase("ação"), "AçãO");
  EXPECT_EQ(LowerCase("AÇÃO"), "aÇÃo");
  // The capital of ÿ lies outside Latin-1, so the fixed distance between other accented pairs
  // doesn't work for it.
  EXPECT_EQ(AnsiUpperCase("ação é ÿ"), "AÇÃO É Ÿ");
  EXPECT_EQ(AnsiLowerCase("ÁÉÍÓÚ ÇÑ"), "áéíóú çñ");
  EXPECT_TRUE(SameText("Abc", "aBC"));
  EXPECT_FALSE(SameText("ação", "AÇÃO"));
  EXPECT_TRUE(AnsiSameText("ação", "AÇÃO"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
}

TEST(Text, Quoting) {
  EXPECT_EQ(QuotedStr("d'água"), "'d''água'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
  EXPECT_EQ(AnsiDequotedStr("'d''água'", '\''), "d'água");
  EXPECT_EQ(AnsiDequotedStr("abc", '\''), "abc");
}

// Inserted text is not searched again, which is why "aaa" with a to aa stops at six letters. An
// empty search text changes nothing instead of looping.
TEST(Text, StringReplace) {
  struct Case {
    const char* s;
    const char* from;
    const char* to;
    int flags;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"a.b.c", ".", ",", rfReplaceAll, "a,b,c"},
      {"a.b.c", ".", ",", 0, "a,b.c"},
      {"Ação ação", "AÇÃO", "x", rfReplaceAll | rfIgnoreCase, "x x"},
      {"Ação ação", "ação", "x", rfReplaceAll, "Ação x"},
      {"aaa", "a", "aa", rfReplaceAll, "aaaaaa"},
      {"abc", "", "x", rfReplaceAll, "abc"},
      {"a\xE7o;a\xE7o", "A\xE7O", "x", rfReplaceAll | rfIgnoreCase, "x;x"},  // stray Latin-1 bytes
  };
  for (const Case& c : cases) EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s;
}

TEST(Utf8, Helpers) {
  EXPECT_EQ(utf8::Length("ação"), 4u);
  EXPECT_EQ(utf8::Substr("ação", 1, 2), "çã");
  EXPECT_EQ(utf8::Substr("ação", 9), "");
  EXPECT_EQ(utf8::Chars("aç"), (std::vector<std::string>{"a", "ç"}));
  // Two characters come before index 2: one byte for a and two for ç, hence 3.
  EXPECT_EQ(utf8::ByteOffset("ação", 2), 3u);
  EXPECT_EQ(utf8::PadLeft("ação", 6), "  ação");
  EXPECT_EQ(utf8::PadRight("ação", 6, U'·'), "ação··");
  EXPECT_EQ(utf8::PadRight("ação", 2), "ação");
  EXPECT_EQ(utf8::RemoveAccents("Ação Ñandú"), "Acao Nandu");
  EXPECT_EQ(utf8::Decode("aç€"), (std::u32string{U'a', U'ç', U'€'}));
  EXPECT_EQ(utf8::Encode(std::u32string{U'ç', U'€'}), "ç€");
  // A stray byte counts as one character and decodes as Latin-1.
  EXPECT_EQ(utf8::Length("a\xE7o"), 3u);
  EXPECT_EQ(utf8::Decode("\xE7"), std::u32string(1, U'ç'));
  EXPECT_EQ(utf8::ToUpper(U'ç'), U'Ç');
  EXPECT_EQ(utf8::ToLower(U'Ã'), U'ã');
}

TEST(Files, PathsAndFolders) {
  EXPECT_EQ(ExtractFilePath("/tmp/a/b.txt"), "/tmp/a/");
  EXPECT_EQ(ExtractFileName("/tmp/a/b.txt"), "b.txt");
  EXPECT_EQ(ExtractFileExt("/tmp/a.d/b.txt"), ".txt");
  EXPECT_EQ(ExtractFileExt("/tmp/a.d/b"), "");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
  const std::string dir = ::testing::TempDir() + "korva_core_files/x/y";
  // Missing parents are created in the same call. It must also succeed when the folders exist,
  // since nothing here removes them after a run.
  ASSERT_TRUE(ForceDirectories(dir));
  EXPECT_TRUE(DirectoryExists(dir));
  EXPECT_FALSE(FileExists(dir));
  // Deleting a file that isn't there reports false and raises nothing.
  EXPECT_FALSE(DeleteFile(dir + "/none"));
  ::setenv("KORVA_CORE_TEST_VAR", "v1", 1);
  EXPECT_EQ(GetEnvironmentVariable("KORVA_CORE_TEST_VAR"), "v1");
  EXPECT_EQ(GetEnvironmentVariable("KORVA_CORE_TEST_UNSET_VAR"), "");
}

TEST(Exceptions, AbortIsSilentAndNamed) {
  try {
    Abort();
    // Reached only if Abort returns; FAIL leaves the test by returning, so the handler below can't
    // swallow it.
    FAIL();
  } catch (const Exception& e) {
    // The object is caught through its base class, yet must still give the name of the class that
    // was thrown.
    EXPECT_EQ(e.ClassName(), "EAbort");
    EXPECT_EQ(e.Message, "Operation aborted");
  }
  EXPECT_EQ(EConvertError("x").ClassName(), "EConvertError");
  EXPECT_EQ(EDatabaseError("x").ClassName(), "EDatabaseError");
  EXPECT_STREQ(EDatabaseError("falhou").what(), "falhou");
}

}  // namespace
