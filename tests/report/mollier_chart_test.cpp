#include "report/mollier_chart.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "vdw/model/properties.hpp"

namespace vdw {
namespace {

using Curve = std::vector<std::string>;

// The file's curves: runs of point lines, each closed by an empty line.
std::vector<Curve> curves_of(const std::string& text) {
  std::vector<Curve> curves(1);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) {
      curves.emplace_back();
    } else {
      curves.back().push_back(line);
    }
  }
  curves.pop_back();  // what follows the last empty line: nothing, in a good file
  return curves;
}

// Both numbers of a point line are zero up to rounding.
bool is_zero_point(const std::string& line) {
  double s = 1;
  double h = 1;
  std::istringstream in(line);
  char comma = 0;
  in >> s >> comma >> h;
  return in && comma == ',' && std::fabs(s) < 1e-15 && std::fabs(h) < 1e-15;
}

// The chart as the bare run computes it: measured from the table's first row.
const std::string& chart_text() {
  static const std::string text = mollier_chart_text(bare::table_offsets());
  return text;
}

const std::vector<Curve>& chart_curves() {
  static const std::vector<Curve> curves = curves_of(chart_text());
  return curves;
}

constexpr int kDome = 25;  // index of the dome among the curves

// The curves meet where they should: each liquid branch ends at the saturated
// liquid, and the dome passes through the saturated states of the isotherms,
// liquid side ascending and vapour side descending, around the apex.
TEST(MollierChart, CurvesMeetAtSaturatedStates) {
  const std::vector<Curve>& curves = chart_curves();
  ASSERT_EQ(curves.size(), 57U);
  const Curve& dome = curves[kDome];
  ASSERT_EQ(dome.size(), 51U);
  for (int i = 0; i < kDome; ++i) {
    SCOPED_TRACE(::testing::Message() << "isotherm " << i);
    const Curve& isotherm = curves[i];
    ASSERT_GE(isotherm.size(), 22U);
    // Liquid branch, saturated liquid, saturated vapour, 20 vapour points.
    const std::size_t liquid = isotherm.size() - 22;
    // The same state twice; at T = 0.50 both are zero up to rounding, in any sign.
    if (i == 0) {
      EXPECT_TRUE(is_zero_point(isotherm[liquid - 1])) << isotherm[liquid - 1];
    } else {
      EXPECT_EQ(isotherm[liquid - 1], isotherm[liquid]);
    }
    EXPECT_EQ(dome[i], isotherm[liquid]);
    EXPECT_EQ(dome[50 - i], isotherm[liquid + 1]);
  }
  // The reference state: zero up to rounding.
  EXPECT_TRUE(is_zero_point(dome.front())) << dome.front();
  // The apex is the state (0.98, 1), not the critical point (3.24581,2.76156).
  EXPECT_EQ(dome[25], "3.21551,2.70156");
}

// On the liquid branches and the supercritical isotherms only points below
// h = 0.65 s + 1 are written.
TEST(MollierChart, ClippedCurvesStayBelowTheLine) {
  const std::vector<Curve>& curves = chart_curves();
  ASSERT_EQ(curves.size(), 57U);
  const auto below_line = [](const std::string& line) {
    std::istringstream in(line);
    double s = 0;
    double h = 0;
    char comma = 0;
    in >> s >> comma >> h;
    // No point lies within 1e-4 of the line, far more than six digits' rounding.
    return in && comma == ',' && h < 0.65 * s + 1;
  };
  for (std::size_t c = 0; c < curves.size(); ++c) {
    if (c == kDome) continue;
    SCOPED_TRACE(::testing::Message() << "curve " << c);
    const Curve& curve = curves[c];
    const std::size_t clipped = c < kDome ? curve.size() - 22 : curve.size();
    for (std::size_t k = 0; k < clipped; ++k) EXPECT_TRUE(below_line(curve[k])) << curve[k];
  }
}

}  // namespace
}  // namespace vdw
