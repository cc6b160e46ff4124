// state --input read and answered in-process, where ThreadSanitizer watches
// the two threads that share each batch: every line answered once, in order,
// with the library's numbers, and counted in the run's summary.
#include "cli/state_input.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/state_report.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"
#include "vdw/model/properties.hpp"

namespace vdw {
namespace {

TEST(StateInput, BatchesSharedByTwoThreadsAnswerEveryLineInOrder) {
  // Set by a test preset whose emulator cannot run a second thread at all.
  if (const char* why = std::getenv("VDW_NO_THREADS")) GTEST_SKIP() << why;
  const Fluid fluid{};
  // Three batches and part of a fourth: now and then a line with no state,
  // and one that cannot be read.
  constexpr int kLines = 3 * 4096 + 300;
  std::string input = "T,P\n";
  std::vector<States> expected;  // count 0 and problem none: a line that cannot be read
  std::int64_t no_state = 0;
  std::int64_t malformed = 0;
  for (int i = 0; i < kLines; ++i) {
    if (i % 11 == 5) {
      input += "0.9,x\n";
      expected.push_back(States{{}, 0, {}});
      ++malformed;
      continue;
    }
    const double T = i % 7 == 3 ? 0.005 : 0.3 + 0.005 * (i % 500);
    const double P = 0.01 + 0.015 * (i % 333);
    char line[64];
    std::snprintf(line, sizeof line, "%.17g,%.17g\n", T, P);
    input += line;
    expected.push_back(states_from(fluid, Property::T, T, Property::P, P));
    ASSERT_LE(expected.back().count, 1) << line;
    no_state += expected.back().count == 0 ? 1 : 0;
  }
  const test::TempDir dir;
  std::ofstream(dir.path() / "rows.csv", std::ios::binary) << input;
  std::FILE* in = std::fopen((dir.path() / "rows.csv").string().c_str(), "rb");
  ASSERT_NE(in, nullptr);
  cli::InputRun run;
  const std::string output = test::captured_output([&](std::FILE* out) {
    run = cli::answer_state_input(in, out, 1.5, Branch::stable, TableFormat::csv);
  });
  std::fclose(in);
  EXPECT_EQ(run.read_error, 0);
  EXPECT_EQ(run.write_error, 0);
  EXPECT_EQ(run.lines, kLines);
  EXPECT_EQ(run.malformed.count, malformed);
  EXPECT_EQ(run.no_state.count, no_state);
  EXPECT_EQ(run.first_malformed, "line 7: invalid P 'x'");

  std::istringstream rows(output);
  std::string row;
  std::getline(rows, row);  // the header
  for (int i = 0; i < kLines; ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 2));
    ASSERT_TRUE(std::getline(rows, row));
    std::vector<std::string> fields;
    std::istringstream split(row);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    ASSERT_GE(fields.size(), 19U) << row;
    EXPECT_EQ(fields[0], std::to_string(i + 2));
    const States& states = expected[static_cast<std::size_t>(i)];
    if (states.count == 0) {
      EXPECT_EQ(fields[1], "") << row;
      continue;
    }
    // Each property as the very double the library gives.
    for (std::size_t k = 0; k < STATE_FIELDS.size(); ++k) {
      const double want = states.states[0].*STATE_FIELDS[k].value;
      const std::string& text = fields[k + 1];
      double got = NAN;
      std::from_chars(text.data(), text.data() + text.size(), got);
      EXPECT_TRUE(std::isnan(want) ? text.empty() : got == want)
          << STATE_FIELDS[k].name << ": " << text;
    }
  }
  EXPECT_FALSE(std::getline(rows, row)) << row;
}

}  // namespace
}  // namespace vdw
