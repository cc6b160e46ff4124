// The formatter against the C library's printf, which the reports used to
// call and whose output the golden files hold.
#include "report/number_format.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace vdw {
namespace {

// The fixed forms of the table, and a precision either side of the short
// way's limit of 13 decimals.
constexpr struct {
  int width;
  int precision;
} kFixedForms[] = {{4, 2}, {6, 4}, {7, 4}, {0, 0}, {0, 13}, {0, 14}};

std::string printf_fixed(double value, int width, int precision) {
  char text[400];
  std::snprintf(text, sizeof text, "%*.*f", width, precision, value);
  return text;
}

std::string printf_general(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%G", value);
  return text;
}

std::string fixed(double value, int width, int precision) {
  std::string text;
  append_fixed(text, value, width, precision);
  return text;
}

std::string general(double value) {
  std::string text;
  append_general(text, value);
  return text;
}

// Whether every form of `value` reads as printf writes it; records a failure
// for each that does not.
bool matches_printf(double value) {
  // Whether a NaN's sign is written is the C library's choice: glibc writes
  // it, as the formatter does, and MinGW's printf does not. The reports never
  // print a NaN; the edge cases below hold the formatter's own text for one.
  static const bool printf_signs_nan = printf_general(-std::nan("")) == "-NAN";
  if (std::isnan(value) && !printf_signs_nan) return true;
  bool all = true;
  for (const auto& form : kFixedForms) {
    const std::string expected = printf_fixed(value, form.width, form.precision);
    const std::string actual = fixed(value, form.width, form.precision);
    if (actual != expected) {
      ADD_FAILURE() << "%" << form.width << "." << form.precision << "f of " << std::hexfloat
                    << value << ": expected \"" << expected << "\", got \"" << actual << "\"";
      all = false;
    }
  }
  const std::string expected = printf_general(value);
  const std::string actual = general(value);
  if (actual != expected) {
    ADD_FAILURE() << "%G of " << std::hexfloat << value << ": expected \"" << expected
                  << "\", got \"" << actual << "\"";
    all = false;
  }
  return all;
}

// Where the forms turn: ties, the edges of %G's plain notation, rounding up
// to the next power of ten, zeros, extremes and non-numbers. Each with the
// text that printf gives, written out.
TEST(NumberFormat, EdgeCasesReadAsPrintfWritesThem) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* fixed_6_4;
    const char* general;
  } cases[] = {
      {0.0, "0.0000", "0"},
      {-0.0, "-0.0000", "-0"},
      // Exact ties in binary go to the even digit; decimal "ties" are not ties.
      {0.15625, "0.1562", "0.15625"},
      {0.46875, "0.4688", "0.46875"},
      {12.34375, "12.3438", "12.3438"},
      {100000.5, "100000.5000", "100000"},
      {100001.5, "100001.5000", "100002"},
      {0.00005, "0.0001", "5E-05"},  // the double lies just above 5e-5
      {1.23445, "1.2345", "1.23445"},
      {1.234565, "1.2346", "1.23456"},  // the double lies just below
      // %G leaves plain notation below 1e-4 and from 1e6 on.
      {0.0001, "0.0001", "0.0001"},
      {9.99999e-5, "0.0001", "9.99999E-05"},
      {9.99995e-5, "0.0001", "9.99995E-05"},
      {9.999995e-5, "0.0001", "0.0001"},  // rounds up to 1e-4, and so to plain notation
      {1e-5, "0.0000", "1E-05"},
      {999999.4, "999999.4000", "999999"},
      {999999.5, "999999.5000", "1E+06"},  // a tie, to even: up
      {1e6, "1000000.0000", "1E+06"},
      {1234567.0, "1234567.0000", "1.23457E+06"},
      // The chart's zero up to rounding, and the table's widest values.
      {-4.440892098500626e-16, "-0.0000", "-4.44089E-16"},
      {-0.00004, "-0.0000", "-4E-05"},
      {45.98384, "45.9838", "45.9838"},
      {-2.5, "-2.5000", "-2.5"},
      {9.99995, "10.0000", "9.99995"},   // the double lies just above
      {99.99995, "99.9999", "99.9999"},  // the double lies just below
      // Beyond the short way: extremes, subnormals, non-numbers.
      {1e22, "10000000000000000000000.0000", "1E+22"},
      {std::numeric_limits<double>::denorm_min(), "0.0000", "4.94066E-324"},
      {2.2250738585072009e-308, "0.0000", "2.22507E-308"},
      {-1e-300, "-0.0000", "-1E-300"},
      {kInf, "   inf", "INF"},
      {-kInf, "  -inf", "-INF"},
      {std::nan(""), "   nan", "NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hexfloat << c.value);
    EXPECT_EQ(fixed(c.value, 6, 4), c.fixed_6_4);
    EXPECT_EQ(general(c.value), c.general);
    EXPECT_TRUE(matches_printf(c.value));
    EXPECT_TRUE(matches_printf(-c.value));
    EXPECT_TRUE(matches_printf(std::nextafter(c.value, kInf)));
    EXPECT_TRUE(matches_printf(std::nextafter(c.value, -kInf)));
  }
}

// Appending keeps what is there; the width pads on the left and never cuts.
TEST(NumberFormat, AppendsRightAligned) {
  std::string text = "row:";
  append_fixed(text, 1.5, 8, 4);
  append_fixed(text, -123.25, 3, 1);
  append_general(text, 0.5);
  EXPECT_EQ(text, "row:  1.5000-123.20.5");
}

// The text table's two other forms: magnitudes in exponent form beyond
// four decimals' reach, and differences that round to zero without a sign.
TEST(NumberFormat, TextTableFormsOfTinyHugeAndRoundedZero) {
  const struct {
    double value;
    bool magnitude;  // append_magnitude, else append_unsigned_zero with four decimals
    const char* text;
  } cases[] = {
      {0.0278, true, "0.0278"},
      {0.01, true, "0.0100"},
      {0.00999, true, "9.990E-03"},
      {7.172746655926610e-146, true, "7.173E-146"},
      {999999.99, true, "999999.9900"},
      {1e6, true, "1.000E+06"},
      {3.7177761805699434e143, true, "3.718E+143"},
      {0.0, true, "0.0000"},
      {-4.440892098500626e-16, false, "0.0000"},
      {-4.9e-5, false, "0.0000"},
      {-5.1e-5, false, "-0.0001"},
      {-1.25, false, "-1.2500"},
      {8.881784197001252e-16, false, "0.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string text;
    if (c.magnitude) {
      append_magnitude(text, c.value, 7);
    } else {
      append_unsigned_zero(text, c.value, 7, 4);
    }
    // Right-aligned to the width, the sign's place kept as a space.
    const std::string expected(c.text);
    EXPECT_EQ(text, std::string(expected.size() < 7 ? 7 - expected.size() : 0, ' ') + expected);
  }
}

// Random doubles from a fixed seed, stopping at the first few failures.
TEST(NumberFormat, RandomDoublesReadAsPrintfWritesThem) {
  std::mt19937_64 random(20260101);
  std::uniform_int_distribution<int> binary_exponent(-60, 40);
  std::uniform_int_distribution<std::int64_t> decimal(0, 99999999);
  std::uniform_int_distribution<int> decimals(0, 12);
  int failures = 0;
  const auto check = [&failures](double value) {
    if (!matches_printf(value)) ++failures;
    return failures < 5;
  };
  for (int i = 0; i < 50000; ++i) {
    // Any bit pattern: mostly huge and tiny magnitudes, and non-numbers.
    if (!check(std::bit_cast<double>(random()))) return;
    // Magnitudes from about 1e-18 to 1e12, where the short way works.
    const std::uint64_t sign_and_fraction = random() & 0x800fffffffffffff;
    const int biased_exponent = 1023 + binary_exponent(random);
    const std::uint64_t exponent_bits = static_cast<std::uint64_t>(biased_exponent) << 52;
    if (!check(std::bit_cast<double>(sign_and_fraction | exponent_bits))) return;
    // Short decimals and the doubles next to them: near-ties of both forms.
    const double short_decimal =
        static_cast<double>(decimal(random)) / std::pow(10.0, decimals(random));
    if (!check(short_decimal)) return;
    if (!check(std::nextafter(short_decimal, 0.0))) return;
    // Exact binary ties, at every position.
    const double dyadic = std::ldexp(static_cast<double>(random() >> 40), -decimals(random) * 3);
    if (!check(dyadic)) return;
  }
}

}  // namespace
}  // namespace vdw
