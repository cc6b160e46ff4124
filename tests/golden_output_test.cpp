// The whole output, byte for byte, against copies kept under tests/golden.
// Those copies were checked against the values the design quotes and against
// an independent high-precision computation of every table entry and chart
// point (tests/golden/independent_check.py, which CI runs); any change to a
// printed byte must show up here.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "support/program_run.hpp"

namespace vdw {
namespace {

// The line of `text` that starts at `start`, quoted, as a failure message shows it.
std::string quoted_line(const std::string& text, std::size_t start) {
  if (start >= text.size()) return "end of text";
  const std::size_t end = text.find('\n', start);
  std::string quoted(1, '"');
  quoted.append(text, start, end == std::string::npos ? std::string::npos : end - start);
  quoted += '"';
  if (end == std::string::npos) quoted += " without a line end";
  return quoted;
}

// Where two texts first part, as "line N: expected ..., got ...", or "" when equal.
std::string first_difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  std::size_t start = 0;
  for (int line = 1;; ++line) {
    const std::size_t end = expected.find('\n', start);
    if (end == std::string::npos || end != actual.find('\n', start) ||
        expected.compare(start, end - start, actual, start, end - start) != 0) {
      return "line " + std::to_string(line) + ": expected " + quoted_line(expected, start) +
             ", got " + quoted_line(actual, start);
    }
    start = end + 1;
  }
}

TEST(GoldenOutput, FirstDifferenceNamesTheLine) {
  const struct {
    const char* expected;
    const char* actual;
    const char* difference;
  } cases[] = {
      {"a\nb\n", "a\nb\n", ""},
      {"a\nb\nc\n", "a\nB\nc\n", R"(line 2: expected "b", got "B")"},
      {"a\nb\n", "a\n", R"(line 2: expected "b", got end of text)"},
      {"a\n", "a", R"(line 1: expected "a", got "a" without a line end)"},
      {"a\n", "a\n\n", R"(line 2: expected end of text, got "")"},
      {"a\r\n", "a\n", "line 1: expected \"a\r\", got \"a\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(first_difference(c.expected, c.actual), c.difference);
  }
}

TEST(GoldenOutput, StandardOutputAndChartMatchByteForByte) {
  const test::GoodRun& good = test::good_run();
  ASSERT_EQ(good.run.exit_status, 0);
  EXPECT_EQ(first_difference(test::read_file(VDW_GOLDEN_DIR "/stdout.txt"), good.run.out), "")
      << "standard output differs from tests/golden/stdout.txt";
  EXPECT_EQ(first_difference(test::read_file(VDW_GOLDEN_DIR "/Mollier.csv"), good.chart), "")
      << "Mollier.csv differs from tests/golden/Mollier.csv";
}

}  // namespace
}  // namespace vdw
