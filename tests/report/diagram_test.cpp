// The diagrams' data as the program writes it: the model's curves, every
// number as the state holds it.
#include "report/diagram.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/saturation_table.hpp"
#include "support/drawn_state.hpp"
#include "vdw/model/curves.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw {
namespace {

constexpr Diagram kDiagrams[] = {Diagram::hs, Diagram::ts, Diagram::ph, Diagram::pv};

// The program's fluid: the monatomic gas measured from the datum.
const Fluid kFluid{};

std::vector<DiagramCurve> curves_of(Diagram diagram, const DiagramLines& lines) {
  return diagram_curves(kFluid, diagram, lines).curves;
}

using test::drawn;
using test::same_state;

std::vector<double> fields_of(const std::string& line) {
  std::vector<double> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) {
    double value = NAN;
    if (!field.empty()) {
      const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
      // A value the model does not give is an empty field, never "nan".
      EXPECT_TRUE(error == std::errc() && end == field.data() + field.size() &&
                  std::isfinite(value))
          << line;
    }
    fields.push_back(value);
  }
  if (line.ends_with(',')) fields.push_back(NAN);  // getline drops the empty last field
  return fields;
}

// The file: a header, then each curve as a comment naming it and its
// points, two empty lines between curves and none at the end; every number
// reads back as the very double of the state.
TEST(Diagram, FileNamesEachCurveAndHoldsItsStatesExactly) {
  for (const Diagram diagram : kDiagrams) {
    SCOPED_TRACE(diagram_name(diagram));
    const DiagramLines lines = default_diagram_lines(diagram);
    const std::vector<DiagramCurve> curves = curves_of(diagram, lines);
    std::string text;
    append_diagram(text, diagram, curves);

    std::istringstream in(text);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "T,P,V,h,s,x");
    for (std::size_t c = 0; c < curves.size(); ++c) {
      if (c > 0) {
        for (int empty = 0; empty < 2; ++empty) {
          ASSERT_TRUE(std::getline(in, line));
          EXPECT_EQ(line, "") << "before " << curves[c].name;
        }
      }
      ASSERT_TRUE(std::getline(in, line));
      EXPECT_EQ(line, "# " + curves[c].name);
      for (const State& state : curves[c].points) {
        ASSERT_TRUE(std::getline(in, line));
        const std::vector<double> f = fields_of(line);
        ASSERT_EQ(f.size(), 6U) << line;
        EXPECT_TRUE(same_state(drawn(f[0], f[1], f[2], f[3], f[4], f[5], Phase::liquid), state))
            << line;
      }
    }
    EXPECT_FALSE(std::getline(in, line)) << "after the last curve: '" << line << "'";
  }
}

// The compressibility chart's seventh column is Z = ZC P V / T.
TEST(Diagram, CompressibilityChartWritesZ) {
  const Diagram zp = Diagram::zp;
  std::istringstream text(diagram_text(zp, curves_of(zp, default_diagram_lines(zp))));
  std::string line;
  std::getline(text, line);
  EXPECT_EQ(line, "T,P,V,h,s,x,Z");
  int points = 0;
  while (std::getline(text, line)) {
    if (line.empty() || line.starts_with('#')) continue;
    const std::vector<double> f = fields_of(line);
    ASSERT_EQ(f.size(), 7U) << line;
    EXPECT_EQ(f[6], ((Z_CRITICAL * f[1]) * f[2]) / f[0]) << line;
    ++points;
  }
  EXPECT_GT(points, 100);
}

}  // namespace
}  // namespace vdw
