/*
 * Checks how numbers become text: by mask, in shortest form, and by the fixed, grouped, exponent,
 * currency and general kinds. The larger tables feed parameterized tests, so a row is a test of
 * its own that runs through one shared body and compares whole strings. Except where a test passes
 * its own settings, the expected texts rest on the default ones: comma for decimals, point for
 * thousands and "R$" for currency. Changing those defaults breaks most rows here, even with the
 * formatting code untouched.
 */
#include <gtest/gtest.h>

#include "platform/core/sysutils.h"

namespace {

// The pointers refer to string literals, which live as long as the program, so gtest can copy rows
// freely and use them later.
struct FloatCase {
  const char* mask;
  double value;
  const char* expected;
};

class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, FormatsAsTheRunTime) {
  const FloatCase& c = GetParam();
  // The generated test name ends in the row's index only, so the mask and value are printed to
  // show which row failed.
  EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << "mask " << c.mask << " value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FormatFloatTest,
    ::testing::Values(
        // thousands grouping
        FloatCase{",0.000", 1234.5, "1.234,500"}, FloatCase{",0.00", 1234567.891, "1.234.567,89"},
        FloatCase{",0.00", 0, "0,00"}, FloatCase{",0.00", 999.999, "1.000,00"},
        FloatCase{"#,##0.00", 0.5, "0,50"}, FloatCase{"#,##0.000", 1234.5678, "1.234,568"},
        FloatCase{"##,###,###,##0.00", 1234567.5, "1.234.567,50"}, FloatCase{"###,###,##0.00", 0.004, "0,00"},
        FloatCase{"0,", 1234567, "1.234.567"}, FloatCase{",0", 1234.4, "1.234"},
        FloatCase{",#0.000", 12.5, "12,500"}, FloatCase{"#,##0.00", 123456789012.34, "123.456.789.012,34"},
        FloatCase{"#,##0.00", 5, "5,00"}, FloatCase{"#,###,##0", 1234567.5, "1.234.568"},
        FloatCase{"###,###,##0.0000", 1234.5, "1.234,5000"}, FloatCase{"##0.00", 0, "0,00"},
        FloatCase{"##,###,##0.00", -1234.5, "-1.234,50"}, FloatCase{"#,##0", 999.5, "1.000"},
        // negative numbers
        FloatCase{",0.00", -1234.567, "-1.234,57"}, FloatCase{"0.00", -0.5, "-0,50"},
        FloatCase{"#,0.00;-#,0.00", -1234.5, "-1.234,50"}, FloatCase{"0.00;(0.00)", -5, "(5,00)"},
        FloatCase{",0.000;(,0.000)", -1234.5, "(1.234,500)"}, FloatCase{",0.00;(,0.00)", 1234.5, "1.234,50"},
        FloatCase{",0.00;(,0.00)", -0.001, "0,00"}, FloatCase{",0.00 ", 1, "1,00 "},
        FloatCase{"0.00;;\"zero\"", -5, "-5,00"},  // empty negative section
        FloatCase{"0.00", -0.001, "0,00"},         // rounds to zero: no minus
        FloatCase{"0.00;(0.00)", -0.001, "0,00"}, FloatCase{"0", -0.4, "0"},
        // rounding half away from zero on the decimal expansion
        FloatCase{"0.00", 2.675, "2,68"}, FloatCase{"0.00", -2.675, "-2,68"},
        FloatCase{"0.00", 0.125, "0,13"}, FloatCase{"0.00", 1.005, "1,01"}, FloatCase{"0", 2.5, "3"},
        FloatCase{"0", -2.5, "-3"}, FloatCase{"0", 0.5, "1"}, FloatCase{",0.000", 0.0005, "0,001"},
        FloatCase{"0.0", 0.05, "0,1"}, FloatCase{"#0.00", 3.14159, "3,14"},
        FloatCase{"0.00", 99.995, "100,00"},
        // the 15-digit expansion, not the exact value, past 15 digits and beside short decimals
        FloatCase{"0.00000000", 12345678.123456789, "12345678,12345680"},
        FloatCase{"0.0000000000000000", 0.1 + 0.2, "0,3000000000000000"},
        FloatCase{"0.0000000000000000", 1.0000000000000002, "1,0000000000000000"},
        FloatCase{",0.000", 999999999999999.9, "1.000.000.000.000.000,000"},
        FloatCase{"0.00000000", 0.00000001, "0,00000001"}, FloatCase{"0.0000", 1e-9, "0,0000"},
        // integer digits
        FloatCase{"00", 5, "05"}, FloatCase{"00", 123, "123"}, FloatCase{"000000", 42, "000042"},
        FloatCase{"0", 0, "0"}, FloatCase{"000", 7.6, "008"}, FloatCase{"##0", 0, "0"}, FloatCase{"#", 0, ""},
        FloatCase{"00-00", 1234, "12-34"}, FloatCase{"00-00", 5, "00-05"},
        // optional decimals
        FloatCase{"0.##", 1.5, "1,5"}, FloatCase{"0.##", 2, "2"}, FloatCase{"0.##", 1.999, "2"},
        FloatCase{"0.0#", 2, "2,0"}, FloatCase{"0.0#", 1.567, "1,57"},
        FloatCase{",0.0000", 1.23456, "1,2346"}, FloatCase{",0.00000", 0.1, "0,10000"},
        // zero section
        FloatCase{"0.00;-0.00;\"nada\"", 0, "nada"}, FloatCase{"0.00;-0.00;", 0, "0,00"},
        FloatCase{"000.000.000.000;0;", 0, "000,000000000"},
        // literal text
        FloatCase{"\"R$ \"#,##0.00", 1234.5, "R$ 1.234,50"}, FloatCase{"0.00 'kg'", 12.5, "12,50 kg"},
        FloatCase{"0.00\";\"", 1, "1,00;"}, FloatCase{"x0", 3, "x3"},
        // scientific
        FloatCase{"0.00E+00", 12345, "1,23E+04"}, FloatCase{"0.00E-00", 0.00012345, "1,23E-04"},
        FloatCase{"0.00E+00", 0.00012345, "1,23E-04"}, FloatCase{"0.00E-00", 12345, "1,23E04"},
        FloatCase{"0.0E+0", 0, "0,0E+0"}, FloatCase{"0.00E+00", -12345, "-1,23E+04"},
        // empty mask: general format
        FloatCase{"", 1.5, "1,5"}, FloatCase{"0.00", 1e15, "1000000000000000,00"}));

// The mask keeps its own notation whatever the settings say: the same "#,##0.00" now prints a
// comma between thousands and a point before decimals.
TEST(FormatFloat, UsesTheGivenSettings) {
  TFormatSettings us;
  us.DecimalSeparator = '.';
  us.ThousandSeparator = ',';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891, us), "1,234,567.89");
  EXPECT_EQ(FloatToStr(2.5, us), "2.5");
}

// Infinities and NaN have no digits to lay out, so the mask is ignored and a fixed word comes
// back, with a minus for negative infinity.
TEST(FormatFloat, SpecialValues) {
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
}

struct ToStrCase {
  double value;
  const char* expected;
};

class FloatToStrTest : public ::testing::TestWithParam<ToStrCase> {};

TEST_P(FloatToStrTest, ShortestUpTo15Digits) {
  EXPECT_EQ(FloatToStr(GetParam().value), GetParam().expected);
}

// At most 15 significant digits are kept and trailing zeros dropped, so 0.1 + 0.2 reads 0,3 and
// 2/3 ends in a rounded 7. The rows also fix where exponent form begins: 999999999999999 is still
// written out but 1e15 is not, and 0.0001 is plain while 0.00001 becomes 1E-5. Negative zero loses
// its sign.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatToStrTest,
    ::testing::Values(ToStrCase{1.5, "1,5"}, ToStrCase{100, "100"}, ToStrCase{0.1 + 0.2, "0,3"},
                      ToStrCase{1e20, "1E20"}, ToStrCase{1.5e-7, "1,5E-7"},
                      ToStrCase{123456789012345.0, "123456789012345"}, ToStrCase{1e15, "1E15"},
                      ToStrCase{0.0001, "0,0001"}, ToStrCase{0.00001, "1E-5"}, ToStrCase{-2.5, "-2,5"},
                      ToStrCase{0, "0"}, ToStrCase{1.0 / 3, "0,333333333333333"},
                      ToStrCase{2.0 / 3, "0,666666666666667"}, ToStrCase{-1234.5678, "-1234,5678"},
                      ToStrCase{-0.0, "0"}, ToStrCase{-999999999999999.0, "-999999999999999"},
                      ToStrCase{4096, "4096"}));

TEST(FloatToStrF, FixedNumberAndExponent) {
  EXPECT_EQ(FloatToStrF(1234.567, ffFixed, 15, 2), "1234,57");
  EXPECT_EQ(FloatToStrF(1234.567, ffNumber, 15, 2), "1.234,57");
  EXPECT_EQ(FloatToStrF(-0.004, ffFixed, 15, 2), "0,00");
  // Here the 4 counts significant digits, so 1234.5 rounds from 1,2345 to 1,235, and the 2 is the
  // width of the exponent, not a number of decimals.
  EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1,235E+03");
  EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2), "R$ 1.234,50");
  // The minus goes before the currency symbol, not between it and the digits.
  EXPECT_EQ(FloatToStrF(-0.5, ffCurrency, 15, 2), "-R$ 0,50");
  EXPECT_EQ(Format("%m", {1234.5}), "R$ 1.234,50");
  EXPECT_EQ(FloatToStrF(1.23456789f, ffGeneral, 7, 0), "1,234568");
}

}  // namespace
