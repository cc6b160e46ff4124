#include "report/saturation_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "vdw/model/properties.hpp"

namespace vdw {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The table as a run prints it: from the start, with the offsets still zero.
std::string table_from_start() {
  h_ref = 0.0;
  s_ref = 0.0;
  return test::captured_output([](std::FILE* out) { print_saturation_table(out); });
}

TEST(SaturationTable, PrintsHeaderAndRows) {
  const std::vector<std::string> lines = lines_of(table_from_start());
  ASSERT_EQ(lines.size(), 54U);
  EXPECT_EQ(lines[0], "van der Waals Equation of State");
  EXPECT_EQ(lines[1], "saturation properties");
  EXPECT_EQ(lines[2], "Trs   Prs    Vrf     Vrg     Zg    Hrf    Hrg    Srf   Srg");
  // The liquid at 0.50 is the reference state: zeros without a minus sign.
  EXPECT_EQ(lines[3], "0.50 0.0278 0.4068 45.9838 0.9584 0.0000 3.2163 0.0000 6.4326");
  EXPECT_EQ(lines[4], "0.51 0.0317 0.4091 40.8908 0.9543 0.0312 3.2357 0.0605 6.3440");
  EXPECT_EQ(lines[52], "0.99 0.9605 0.8309  1.2430 0.4522 2.4419 3.0391 2.9382 3.5415");
  // The accumulated T ends just above 1, which the solver takes as the critical
  // point; the next, 1.01, makes no row.
  EXPECT_EQ(lines[53], "1.00 1.0000 1.0000  1.0000 0.3750 2.7616 2.7616 3.2458 3.2458");
}

TEST(SaturationTable, FirstRowFixesReferenceOffsets) {
  table_from_start();
  EXPECT_NEAR(h_ref, 2.0115648205, 1e-10);
  EXPECT_NEAR(s_ref, 4.6321079060, 1e-10);
}

// The text form keeps the bare table's layout, with as many decimals of T as
// the rows need to be told apart.
TEST(SaturationTable, TextShowsTheDecimalsTheStepsNeed) {
  const struct {
    double from, to, step;
    const char* header;
    const char* second_row;
  } cases[] = {
      {0.5, 1, 0.01, "Trs   Prs ", "0.51 0.0317 "},
      {0.5, 1, 0.005, "Trs    Prs ", "0.505 0.0297 "},
      {0.5, 1, 0.0125, "Trs     Prs ", "0.5125 0.0328 "},
      // No short decimal: one decimal more than the step's first digit.
      {0.5, 1, 1.0 / 300, "Trs     Prs ", "0.5033 0.0291 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const std::vector<std::string> lines = lines_of(test::captured_output([&c](std::FILE* out) {
      write_saturation_table(out, even_steps(c.from, c.to, c.step), TableVariable::temperature,
                             TableFormat::text);
    }));
    ASSERT_GE(lines.size(), 5U);
    EXPECT_EQ(lines[0], "van der Waals Equation of State");
    EXPECT_TRUE(lines[2].starts_with(c.header)) << lines[2];
    EXPECT_TRUE(lines[4].starts_with(c.second_row)) << lines[4];
  }
}

// Long tables go out in pieces as they are formatted: every row once, in order.
TEST(SaturationTable, LongTableWritesEachRowOnce) {
  const EvenSteps steps = even_steps(0.01, 1, 0.0001);
  const std::vector<std::string> lines = lines_of(test::captured_output([&steps](std::FILE* out) {
    write_saturation_table(out, steps, TableVariable::temperature, TableFormat::csv);
  }));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(steps.count) + 1);
  for (std::int64_t i = 0; i < steps.count; ++i) {
    const std::string& row = lines[static_cast<std::size_t>(i) + 1];
    ASSERT_EQ(std::stod(row.substr(0, row.find(','))), step_value(steps, i)) << row;
  }
}

}  // namespace
}  // namespace vdw
