/*
 * Pins the text, month and date helpers of the printing code to exact results, mostly through
 * tables of inputs. Widths and counts are in characters while the strings hold UTF-8 bytes, so
 * several rows carry accented words that a byte count would get wrong.
 */
#include "printing/Rotinas.h"

#include <gtest/gtest.h>

#include "platform/core/datetime.h"

namespace {

struct TextCase {
  std::string text;
  int width;
  std::string expected;
};

// Padding comes from the untrimmed length and the blanks are removed afterwards, so a result can
// be shorter than the width: " ab " counts 4 of 6, gets two blanks in front and ends 4 long. Text
// longer than the width is not cut.
TEST(Rotinas, AlinhaDireita) {
  const TextCase cases[] = {
      {"12.345,678", 15, "     12.345,678"},
      {"123.456,7", 15, "      123.456,7"},
      {"123.456,7", 5, "123.456,7"},
      {"", 3, "   "},
      {" ab ", 6, "  ab"},        // blanks counted, then removed
      {"\tab\n", 6, "  \tab\n"},  // only blanks are trimmed
      {"Março", 8, "   Março"},   // characters, not bytes
      {"  São Paulo  ", 15, "  São Paulo"},
      {"abc", 0, "abc"},
      {"abc", -4, "abc"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(AlinhaDireita(c.text, c.width), c.expected) << c.text << "/" << c.width;
}

TEST(Rotinas, ReplicaCaractereAndTexto) {
  EXPECT_EQ(ReplicaCaractere(u'*', 132), std::string(132, '*'));
  EXPECT_EQ(ReplicaCaractere(u'*', 0), "");
  EXPECT_EQ(ReplicaCaractere(u'*', -3), "");
  EXPECT_EQ(ReplicaCaractere(u'ç', 3), "ççç");
  EXPECT_EQ(ReplicaTexto(" X", 3), " X X X");
  EXPECT_EQ(ReplicaTexto("ão", 2), "ãoão");
  EXPECT_EQ(ReplicaTexto("ab", -1), "");
}

TEST(Rotinas, NomeMes) {
  const char* const names[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                               "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(NomeMes(static_cast<uint8_t>(m)), names[m - 1]);
  EXPECT_EQ(NomeMes(0), "");
  EXPECT_EQ(NomeMes(13), "");
}

TEST(Rotinas, DecompoeDataHora) {
  struct Case {
    TDateTime when;
    TDataHora parts;
  };
  // A time alone falls on day zero of the date type: 0.5 is noon of 30/12/1899.
  const Case cases[] = {
      {EncodeDateTime(2026, 12, 15, 21, 45, 7, 250), {2026, 12, 15, 21, 45, 7, 250}},
      {EncodeDate(2024, 2, 29), {2024, 2, 29, 0, 0, 0, 0}},
      {0.5, {1899, 12, 30, 12, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TDataHora got = DecompoeDataHora(c.when);
    EXPECT_EQ(
        (std::vector<int>{got.Ano, got.Mes, got.Dia, got.Hora, got.Minuto, got.Segundo, got.Milisegundo}),
        (std::vector<int>{c.parts.Ano, c.parts.Mes, c.parts.Dia, c.parts.Hora, c.parts.Minuto,
                          c.parts.Segundo, c.parts.Milisegundo}));
    TDataHora out;
    DecompoeDataHora(c.when, out);
    EXPECT_EQ(out.Mes, c.parts.Mes);
  }
}

TEST(Rotinas, NomeSistemaOperacionalIsEmptyHere) {
  EXPECT_EQ(NomeSistemaOperacional(), "");
}

// Missing blanks go into the existing gaps, not evenly: "a b c" to 9 lacks 4, and the first gap
// gets one, the second three. A trailing blank counts as a gap, text without one stays short, and
// longer text is cut.
TEST(Rotinas, JustificaTexto) {
  const TextCase cases[] = {
      {"a b c", 9, "a  b    c"},
      {"semblanks", 20, "semblanks"},
      {"a b", 3, "a b"},
      {"a b", 2, "a "},
      {"abc ", 7, "abc    "},
      {"a  b", 6, "a    b"},
      {"um dois tres", 15, "um  dois   tres"},
      {"um dois", 12, "um      dois"},
      {"É só", 6, "É   só"},
      {"ação é boa", 13, "ação  é   boa"},
      {"longo demais", 5, "longo"},
      {"", 4, ""},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(JustificaTexto(c.text, c.width), c.expected) << c.text << "/" << c.width;
}

}  // namespace
