// The command line as a user meets it: what each command line prints, how it
// exits and what it leaves in a folder that already holds a chart. A command
// line the program cannot follow must write nothing and change no file.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "report/saturation_table.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"
#include "version.hpp"

namespace vdw {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOldChart = "an older chart\n";
constexpr const char* kChart = "<the chart>";
constexpr const char* kOld = "<the older chart>";

// The regular files in `dir`, with kChart for a good chart and kOld for the
// older one; anything else with its content.
std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string content = test::read_file(entry.path());
    const std::string name = entry.path().filename().string();
    files[name] = content == test::good_run().chart ? kChart
                  : content == kOldChart            ? kOld
                                                    : content;
  }
  return files;
}

std::string golden(const char* name) { return test::read_file(std::string(VDW_GOLDEN_DIR) + name); }

// The saturation table as the program prints it without arguments.
std::string golden_table() {
  const std::string out = golden("/stdout.txt");
  return out.substr(0, out.find("creating Mollier chart\n"));
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

TEST(CommandLineRun, StatusOutputAndFiles) {
  const std::string usage = "Usage: vdw-thermo\n";
  const std::string version_line = std::string("vdw-thermo ") + VERSION + "\n";
  const std::string try_help = "Try 'vdw-thermo --help' for more information.\n";
  const std::string try_table = "Try 'vdw-thermo table --help' for more information.\n";
  const std::string try_chart = "Try 'vdw-thermo chart --help' for more information.\n";
  const std::map<std::string, std::string> untouched = {{"Mollier.csv", kOld}};
  const struct {
    std::string command;  // as typed, with "vdw-thermo" for the built program
    int status;
    std::string out;  // its first line where `whole` is false
    bool whole;
    std::string err;
    std::map<std::string, std::string> files;
  } cases[] = {
      {"vdw-thermo", 0, golden("/stdout.txt"), true, "", {{"Mollier.csv", kChart}}},
      {"vdw-thermo --help", 0, usage, false, "", untouched},
      {"vdw-thermo -h", 0, usage, false, "", untouched},
      {"vdw-thermo --version", 0, version_line, false, "", untouched},
      {"vdw-thermo -V", 0, version_line, false, "", untouched},
      {"vdw-thermo table --help", 0, "Usage: vdw-thermo table [OPTION]...\n", false, "", untouched},
      {"vdw-thermo chart --help", 0, "Usage: vdw-thermo chart [OPTION]...\n", false, "", untouched},
      {"vdw-thermo table", 0, golden_table(), true, "", untouched},
      {"vdw-thermo table --from 0.5 --to 1 --step 0.01 --format text", 0, golden_table(), true, "",
       untouched},
      {"vdw-thermo table --format csv", 0, "T,P,Vf,Vg,Zg,hf,hg,sf,sg\n", false, "", untouched},
      {"vdw-thermo table --format=json", 0, "[\n", false, "", untouched},
      {"vdw-thermo chart", 0, "", true, "", {{"Mollier.csv", kChart}}},
      {"vdw-thermo chart -o other.csv",
       0,
       "",
       true,
       "",
       {{"Mollier.csv", kOld}, {"other.csv", kChart}}},
      {"vdw-thermo chart --output=-", 0, golden("/Mollier.csv"), true, "", untouched},
      // Usage errors: status 2, nothing on standard output, no file touched.
      {"vdw-thermo --frobnicate", 2, "", true,
       "vdw-thermo: unrecognized option '--frobnicate'\n" + try_help, untouched},
      {"vdw-thermo -o other.csv", 2, "", true, "vdw-thermo: invalid option -- 'o'\n" + try_help,
       untouched},
      {"vdw-thermo extra1 extra2", 2, "", true,
       "vdw-thermo: unrecognized command 'extra1'\n" + try_help, untouched},
      {"vdw-thermo table --from", 2, "", true,
       "vdw-thermo: option '--from' requires an argument\n" + try_table, untouched},
      {"vdw-thermo table 0.6", 2, "", true, "vdw-thermo: extra operand '0.6'\n" + try_table,
       untouched},
      {"vdw-thermo table --from 0.6x", 2, "", true,
       "vdw-thermo: invalid temperature '0.6x'\n" + try_table, untouched},
      {"vdw-thermo table --to nan", 2, "", true,
       "vdw-thermo: invalid temperature 'nan'\n" + try_table, untouched},
      {"vdw-thermo table --to inf", 2, "", true,
       "vdw-thermo: invalid temperature 'inf'\n" + try_table, untouched},
      {"vdw-thermo table --from 1e400", 2, "", true,
       "vdw-thermo: invalid temperature '1e400'\n" + try_table, untouched},
      {"vdw-thermo table --from 0.9 --to 0.8", 2, "", true,
       "vdw-thermo: --from 0.9 lies above --to 0.8\n" + try_table, untouched},
      {"vdw-thermo table --step 0", 2, "", true,
       "vdw-thermo: invalid step '0': it must be positive\n" + try_table, untouched},
      {"vdw-thermo table --step -0.01", 2, "", true,
       "vdw-thermo: invalid step '-0.01': it must be positive\n" + try_table, untouched},
      {"vdw-thermo table --step 1e-9", 2, "", true,
       "vdw-thermo: invalid step '1e-9': more than 10000000 rows\n" + try_table, untouched},
      {"vdw-thermo table --format xml", 2, "", true,
       "vdw-thermo: invalid format 'xml': choose text, csv or json\n" + try_table, untouched},
      {"vdw-thermo chart -o", 2, "", true,
       "vdw-thermo: option requires an argument -- 'o'\n" + try_chart, untouched},
      {"vdw-thermo chart other.csv", 2, "", true,
       "vdw-thermo: extra operand 'other.csv'\n" + try_chart, untouched},
      // Failures while writing: status 1 and a message naming the file.
      {"vdw-thermo chart -o missing/other.csv", 1, "", true,
       "vdw-thermo: cannot write missing/other.csv: No such file or directory\n", untouched},
      {"vdw-thermo table >/dev/full", 1, "", true,
       "vdw-thermo: write error: No space left on device\n", untouched},
      // Line by line, each write fails as it is made and the final flush has
      // nothing left to fail on: the reason must be kept from the first.
      {"ASAN_OPTIONS=verify_asan_link_order=0 stdbuf -oL vdw-thermo table >/dev/full", 1, "", true,
       "vdw-thermo: write error: No space left on device\n", untouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const test::TempDir dir;
    std::ofstream(dir.path() / "Mollier.csv") << kOldChart;
    std::string script = c.command;
    script.replace(script.find("vdw-thermo"), std::strlen("vdw-thermo"), "\"$VDW\"");
    const test::ProgramRun run = test::run_in(dir.path(), script);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(c.whole ? run.out : first_line(run.out), c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(files_in(dir.path()), c.files);
  }
}

// One row of numbers per line, separated by `separator`, each read back exactly.
std::vector<std::vector<double>> numbers_of(const std::string& text, char separator,
                                            std::chars_format format) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<double>& row = rows.emplace_back();
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, separator);) {
      double value = NAN;
      const auto [end, error] =
          std::from_chars(field.data(), field.data() + field.size(), value, format);
      EXPECT_TRUE(error == std::errc() && end == field.data() + field.size()) << field;
      row.push_back(value);
    }
  }
  return rows;
}

// The library's own numbers for the rows of `table --from 0.5 --step 0.0125`,
// measured from the program's reference.
std::vector<std::vector<double>> library_rows() {
  fix_program_reference();
  std::vector<std::vector<double>> rows;
  for (int i = 0; i <= 40; ++i) {
    const double T = (500 + 12.5 * i) / 1000;
    const Saturation saturation = saturation_at_temperature(T);
    const State liquid = state_from_TV(T, saturation.Vf).state;
    const State vapour = state_from_TV(T, saturation.Vg).state;
    rows.push_back({T, saturation.P, saturation.Vf, saturation.Vg,
                    ((ZC * saturation.P) * saturation.Vg) / T, liquid.h, vapour.h, liquid.s,
                    vapour.s});
  }
  return rows;
}

// Other programs read the CSV and JSON tables: every number must read back as
// the very double the library computed. The JSON is read by Python's parser.
TEST(CommandLineRun, CsvAndJsonHoldTheLibrarysNumbersExactly) {
  const std::vector<std::vector<double>> expected = library_rows();
  const test::TempDir dir;
  const test::ProgramRun csv =
      test::run_in(dir.path(), "\"$VDW\" table --step 0.0125 --format csv");
  ASSERT_EQ(csv.exit_status, 0) << csv.err;
  ASSERT_TRUE(csv.out.starts_with("T,P,Vf,Vg,Zg,hf,hg,sf,sg\n"));
  EXPECT_EQ(numbers_of(csv.out.substr(csv.out.find('\n') + 1), ',', std::chars_format::general),
            expected);

  if (test::run_in(dir.path(), "command -v python3").exit_status != 0) {
    GTEST_SKIP() << "needs python3, to read the JSON table";
  }
  // Each object's values in the order of the CSV's columns, as hexadecimal floats.
  const test::ProgramRun json =
      test::run_in(dir.path(),
                   "\"$VDW\" table --step 0.0125 --format json | python3 -c '"
                   "import json, sys\n"
                   "for row in json.load(sys.stdin):\n"
                   "    print(\" \".join(float(row[k]).hex().replace(\"0x\", \"\") for k in \"T P "
                   "Vf Vg Zg hf hg sf sg\".split()))'");
  ASSERT_EQ(json.exit_status, 0) << json.err;
  EXPECT_EQ(numbers_of(json.out, ' ', std::chars_format::hex), expected);
}

}  // namespace
}  // namespace vdw
