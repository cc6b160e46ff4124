#include "report/saturation_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "report/bare_model.hpp"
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

TEST(SaturationTable, PrintsHeaderAndRows) {
  const std::vector<std::string> lines = lines_of(bare_saturation_table());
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

// The bare run's chart is measured from the offsets of the table's first row.
TEST(SaturationTable, FirstRowFixesReferenceOffsets) {
  const bare::Offsets offsets = bare::table_offsets();
  EXPECT_NEAR(offsets.h, 2.0115648205, 1e-10);
  EXPECT_NEAR(offsets.s, 4.6321079060, 1e-10);
  double P = 0;
  double Vf = 0;
  double Vg = 0;
  bare::saturation_state(0.5, P, Vf, Vg);
  EXPECT_EQ(offsets.h, -bare::enthalpy({}, 0.5, Vf));
  EXPECT_EQ(offsets.s, -bare::entropy({}, 0.5, Vf));
}

// Whatever the fluid's cv and whatever was computed before, its table
// measures from its saturated liquid at T = 0.5, the datum, plus its own
// offsets: no call order changes a digit.
TEST(SaturationTable, EveryFluidIsMeasuredFromTheDatum) {
  const EvenSteps steps = even_steps(0.5, 0.52, 0.01);
  const auto table = [&steps](const Fluid& fluid) {
    return lines_of(test::captured_output([&](std::FILE* out) {
      write_saturation_table(out, fluid, steps, TableVariable::temperature, TableFormat::text);
    }));
  };
  const std::vector<std::string> monatomic = table(Fluid{});
  ASSERT_EQ(monatomic.size(), 6U);
  EXPECT_EQ(monatomic[3], "0.50 0.0278 0.4068 45.9838 0.9584 0.0000 3.2163 0.0000 6.4326");
  const std::vector<std::string> diatomic = table(Fluid{2.5});
  ASSERT_EQ(diatomic.size(), 6U);
  EXPECT_EQ(diatomic[3], monatomic[3]);
  EXPECT_EQ(table(Fluid{2.5, 7.0, -7.0})[3],
            "0.50 0.0278 0.4068 45.9838 0.9584 7.0000 10.2163 -7.0000 -0.5674");
  // One more R of heat capacity: 0.01 more enthalpy and ln(0.51 / 0.5) =
  // 0.0198 more entropy in both phases at T = 0.51.
  EXPECT_EQ(diatomic[4], "0.51 0.0317 0.4091 40.8908 0.9543 0.0412 3.2457 0.0803 6.3638");
  EXPECT_EQ(table(Fluid{}), monatomic);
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
      write_saturation_table(out, Fluid{}, even_steps(c.from, c.to, c.step),
                             TableVariable::temperature, TableFormat::text);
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
    write_saturation_table(out, Fluid{}, steps, TableVariable::temperature, TableFormat::csv);
  }));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(steps.count) + 1);
  for (std::int64_t i = 0; i < steps.count; ++i) {
    const std::string& row = lines[static_cast<std::size_t>(i) + 1];
    ASSERT_EQ(std::stod(row.substr(0, row.find(','))), step_value(steps, i)) << row;
  }
}

}  // namespace
}  // namespace vdw
