// The command line as a user meets it: what each command line prints, how it
// exits and what it leaves in a folder that already holds a chart. A command
// line the program cannot follow must write nothing and change no file.
#include <gtest/gtest.h>

#include <bit>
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

#include "report/diagram.hpp"
#include "report/saturation_table.hpp"
#include "report/state_report.hpp"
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

// The program's fluid unless --cv says otherwise: the monatomic gas measured
// from the datum.
const Fluid kFluid = measured_from_datum(Fluid{});

// A diagram's data as the program writes it.
std::string diagram_text(Diagram diagram, const DiagramLines& lines) {
  return diagram_text(kFluid, diagram, lines);
}

// The regular files in `dir`, with kChart for a good chart, kOld for the
// older one and "<the NAME diagram>" for a diagram's default data; anything
// else with its content.
std::map<std::string, std::string> files_in(const fs::path& dir) {
  static const std::map<std::string, std::string> known = [] {
    std::map<std::string, std::string> contents = {{test::good_run().chart, kChart},
                                                   {kOldChart, kOld}};
    for (const Diagram diagram : {Diagram::hs, Diagram::ts, Diagram::ph, Diagram::pv}) {
      contents[diagram_text(diagram, default_diagram_lines(diagram))] =
          std::string("<the ") + diagram_name(diagram) + " diagram>";
    }
    return contents;
  }();
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string content = test::read_file(entry.path());
    const auto found = known.find(content);
    files[entry.path().filename().string()] = found != known.end() ? found->second : content;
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
  const std::string try_state = "Try 'vdw-thermo state --help' for more information.\n";
  const std::map<std::string, std::string> untouched = {{"Mollier.csv", kOld}};
  DiagramLines one_isobar = default_diagram_lines(Diagram::hs);
  one_isobar.isobars = {0.5};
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
      // A diagram goes to its own file, never to Mollier.csv unless told.
      {"vdw-thermo chart --diagram ts",
       0,
       "",
       true,
       "",
       {{"Mollier.csv", kOld}, {"diagram-ts.csv", "<the ts diagram>"}}},
      {"vdw-thermo chart --diagram=pv -o other.csv",
       0,
       "",
       true,
       "",
       {{"Mollier.csv", kOld}, {"other.csv", "<the pv diagram>"}}},
      {"vdw-thermo chart --diagram ph -o Mollier.csv",
       0,
       "",
       true,
       "",
       {{"Mollier.csv", "<the ph diagram>"}}},
      {"vdw-thermo chart --isobars 0.5 -o -", 0, diagram_text(Diagram::hs, one_isobar), true, "",
       untouched},
      {"vdw-thermo chart --isobars 0.1,,x", 2, "", true,
       "vdw-thermo: invalid pressure '' in '0.1,,x'\n" + try_chart, untouched},
      {"vdw-thermo chart --isobars -0.5 -o Mollier.csv", 2, "", true,
       "vdw-thermo: invalid pressure '-0.5': it must be positive\n" + try_chart, untouched},
      {"vdw-thermo chart --diagram ts --qualities 0.5,2 -o Mollier.csv", 2, "", true,
       "vdw-thermo: invalid quality '2' in '0.5,2': it must lie between 0 and 1\n" + try_chart,
       untouched},
      {"vdw-thermo chart --diagram xy", 2, "", true,
       "vdw-thermo: invalid diagram 'xy': choose hs, ts, ph or pv\n" + try_chart, untouched},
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
      {"vdw-thermo state T=0.95 P=0.8", 0,
       "T      0.9500\nP      0.8000\nV      1.8090\nh      3.3574\ns      3.9635\nx      -\n"
       "phase  vapour\n",
       true, "", untouched},
      {"vdw-thermo state s=4.0 P=0.5 --format csv", 0, "T,P,V,h,s,x,phase\n", false, "", untouched},
      // No quality outside the dome: null, which JSON has for it.
      {"vdw-thermo state T=0.95 P=0.8 --format json", 0,
       "{\"T\": 0.95, \"P\": 0.8, \"V\": 1.8090169943749448, \"h\": 3.3573852137377362, "
       "\"s\": 3.963460092857841, \"x\": null, \"phase\": \"vapour\"}\n",
       true, "", untouched},
      {"vdw-thermo state T=0.9 V=0.2", 2, "", true,
       "vdw-thermo: no state with T=0.9 and V=0.2: V must exceed 1/3\n", untouched},
      {"vdw-thermo state T=0.5 P=0.027788695043210274", 2, "", true,
       "vdw-thermo: no state with T=0.5 and P=0.027788695043210274: T and P lie on the saturation "
       "line, where the volume is not fixed (give x)\n",
       untouched},
      {"vdw-thermo state T=1.5 x=0.5", 2, "", true,
       "vdw-thermo: no state with T=1.5 and x=0.5: no two phases at or above the critical "
       "temperature, T = 1\n",
       untouched},
      {"vdw-thermo state P=0.5 h=-4", 2, "", true,
       "vdw-thermo: no state with P=0.5 and h=-4: h lies below the lowest enthalpy at that "
       "pressure\n",
       untouched},
      {"vdw-thermo state T=0.9 h=2", 2, "", true,
       "vdw-thermo: no state from T and h: give T with P, V or x; P with x, h or s; or h with s\n" +
           try_state,
       untouched},
      {"vdw-thermo state T=0.9 T=0.8", 2, "", true, "vdw-thermo: T is given twice\n" + try_state,
       untouched},
      {"vdw-thermo state T=0.9x P=0.5", 2, "", true,
       "vdw-thermo: invalid number '0.9x' in 'T=0.9x'\n" + try_state, untouched},
      {"vdw-thermo state T=0.9", 2, "", true,
       "vdw-thermo: missing operand: give two of T, P, V, h, s and x, as in T=0.9 P=0.5\n" +
           try_state,
       untouched},
      {"vdw-thermo table --from 0.005", 2, "", true,
       "vdw-thermo: invalid temperature '0.005': the table starts at T = 0.01\n" + try_table,
       untouched},
      {"vdw-thermo table --by pressure --format csv", 0, "P,T,Vf,Vg,Zg,hf,hg,sf,sg\n", false, "",
       untouched},
      // The coldest states: pressures and volumes beyond four decimals' reach.
      {"vdw-thermo table --from 0.01 --to 0.05 --step 0.04", 0,
       "van der Waals Equation of State\nsaturation properties\n"
       "Trs   Prs    Vrf     Vrg     Zg    Hrf    Hrg    Srf   Srg\n"
       "0.01 7.173E-146 0.3343 3.718E+143 1.0000 -1.3384 2.0366 -10.1707 327.3263\n"
       "0.05 1.288E-28 0.3384 1.035E+27 1.0000 -1.2377 2.1366 -6.1227 61.3620\n",
       true, "", untouched},
      {"vdw-thermo table --by pressure --to 0.1", 0,
       "van der Waals Equation of State\nsaturation properties\n"
       "Prs   Trs    Vrf     Vrg     Zg    Hrf    Hrg    Srf   Srg\n"
       "0.05 0.5473 0.4181 27.3539 0.9372 0.1498 3.3042 0.2796 6.0436\n"
       "0.10 0.6150 0.4371 14.7437 0.8991 0.3767 3.4106 0.6566 5.5899\n",
       true, "", untouched},
      // Failures while writing: status 1 and a message naming the file.
      {"vdw-thermo chart -o missing/other.csv", 1, "", true,
       "vdw-thermo: cannot write missing/other.csv: No such file or directory\n", untouched},
      {"vdw-thermo chart --diagram pv -o missing/d.csv", 1, "", true,
       "vdw-thermo: cannot write missing/d.csv: No such file or directory\n", untouched},
      {"vdw-thermo chart --diagram pv -o - >/dev/full", 1, "", true,
       "vdw-thermo: write error: No space left on device\n", untouched},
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
  std::vector<std::vector<double>> rows;
  for (int i = 0; i <= 40; ++i) {
    const double T = (500 + 12.5 * i) / 1000;
    const Saturation saturation = saturation_at_temperature(T);
    const State liquid = state_from_TV(kFluid, T, saturation.Vf).state;
    const State vapour = state_from_TV(kFluid, T, saturation.Vg).state;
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

// A diagram's file, read by Python the way the manual page shows, holds the
// library's curves: their names, and every number as the very double.
TEST(CommandLineRun, PythonReadsTheDiagramAsDocumented) {
  const test::TempDir dir;
  if (test::run_in(dir.path(), "command -v python3").exit_status != 0) {
    GTEST_SKIP() << "needs python3";
  }
  const test::ProgramRun run = test::run_in(
      dir.path(),
      "\"$VDW\" chart --diagram pv --isotherms 0.7,0.9,1.2 && python3 -c '"
      "curves = []\n"
      "with open(\"diagram-pv.csv\") as f:\n"
      "    names = f.readline().strip().split(\",\")\n"
      "    for line in map(str.strip, f):\n"
      "        if line.startswith(\"#\"):\n"
      "            curves.append((line[1:].strip(), []))\n"
      "        elif line:\n"
      "            row = [float(v) if v else None for v in line.split(\",\")]\n"
      "            curves[-1][1].append(dict(zip(names, row)))\n"
      "for name, points in curves:\n"
      "    print(\"#\" + name)\n"
      "    for p in points:\n"
      "        print(\" \".join(\"nan\" if p[k] is None else p[k].hex().replace(\"0x\", \"\")\n"
      "                       for k in \"TPVhsx\"))'");
  ASSERT_EQ(run.exit_status, 0) << run.err;

  // What Python read: the names, and each point's numbers as doubles.
  std::vector<DiagramCurve> read;
  std::istringstream out(run.out);
  for (std::string line; std::getline(out, line);) {
    if (line.starts_with('#')) {
      read.push_back({line.substr(1), {}});
      continue;
    }
    ASSERT_FALSE(read.empty()) << line;
    double v[6];
    std::istringstream fields(line);
    for (double& value : v) {
      std::string field;
      fields >> field;
      value = NAN;
      if (field == "nan") continue;
      const auto [end, error] =
          std::from_chars(field.data(), field.data() + field.size(), value, std::chars_format::hex);
      EXPECT_TRUE(error == std::errc() && end == field.data() + field.size()) << line;
    }
    State point{};
    point.T = v[0];
    point.P = v[1];
    point.V = v[2];
    point.h = v[3];
    point.s = v[4];
    point.x = v[5];
    point.phase = Phase::liquid;
    read.back().points.push_back(point);
  }

  DiagramLines lines = default_diagram_lines(Diagram::pv);
  lines.isotherms = {0.7, 0.9, 1.2};
  const std::vector<DiagramCurve> expected = diagram_curves(kFluid, Diagram::pv, lines);
  ASSERT_EQ(read.size(), expected.size());
  const auto same = [](double a, double b) {
    return std::isnan(a) ? std::isnan(b)
                         : std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  for (std::size_t c = 0; c < expected.size(); ++c) {
    SCOPED_TRACE(expected[c].name);
    EXPECT_EQ(read[c].name, expected[c].name);
    ASSERT_EQ(read[c].points.size(), expected[c].points.size());
    for (std::size_t k = 0; k < expected[c].points.size(); ++k) {
      const State& a = read[c].points[k];
      const State& b = expected[c].points[k];
      EXPECT_TRUE(same(a.T, b.T) && same(a.P, b.P) && same(a.V, b.V) && same(a.h, b.h) &&
                  same(a.s, b.s) && same(a.x, b.x))
          << "point " << k;
    }
  }
}

// The state command's CSV and JSON carry the library's numbers too, from the
// same reference as the table's.
TEST(CommandLineRun, StateHoldsTheLibrarysNumbersExactly) {
  const struct {
    const char* pair;
    StateResult expected;
  } cases[] = {
      {"T=0.95 P=0.8", state_from_TP(kFluid, 0.95, 0.8)},
      {"P=0.5 s=4", state_from_Ps(kFluid, 0.5, 4)},  // in the dome: x as well
      {"h=-1.2 s=-5", state_from_hs(kFluid, -1.2, -5)},
  };
  const test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pair);
    const State& e = c.expected.state;
    ASSERT_EQ(c.expected.problem, NoState::none);
    const test::ProgramRun csv =
        test::run_in(dir.path(), std::string("\"$VDW\" state --format csv ") + c.pair);
    ASSERT_EQ(csv.exit_status, 0) << csv.err;
    const std::string header = "T,P,V,h,s,x,phase\n";
    ASSERT_TRUE(csv.out.starts_with(header)) << csv.out;
    std::string row = csv.out.substr(header.size());
    const std::string phase = std::string(",") + phase_name(e.phase) + "\n";
    ASSERT_TRUE(row.ends_with(phase)) << row;
    row.resize(row.size() - phase.size());
    if (std::isnan(e.x)) row.pop_back();  // the empty field of x
    const std::vector<double> numbers = {e.T, e.P, e.V, e.h, e.s};
    std::vector<double> expected = numbers;
    if (!std::isnan(e.x)) expected.push_back(e.x);
    EXPECT_EQ(numbers_of(row, ',', std::chars_format::general),
              std::vector<std::vector<double>>{expected});
  }
}

// Another heat capacity changes what the ideal gas says and nothing else: from
// the same datum at T = 0.5, h by (cv - 1.5)(T - 0.5) and s by
// (cv - 1.5) ln(T / 0.5); T, P, V, x and the phase as they were.
TEST(CommandLineRun, HeatCapacityMovesOnlyEnthalpyAndEntropy) {
  const test::TempDir dir;
  const auto state_of = [&dir](const std::string& arguments) {
    const test::ProgramRun run =
        test::run_in(dir.path(), "\"$VDW\" state --format csv " + arguments);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    const std::string row = run.out.substr(run.out.find('\n') + 1);
    const std::string phase = row.substr(row.rfind(',', row.size() - 2));
    std::vector<std::string> fields;
    std::string field;
    // The comma after x keeps an empty x as a field of its own.
    std::istringstream in(row.substr(0, row.size() - phase.size()) + ",");
    while (std::getline(in, field, ',')) fields.push_back(field);
    fields.push_back(phase);
    return fields;
  };
  for (const char* pair : {"T=0.8 P=0.1", "T=0.7 x=0.4", "T=1.3 P=2"}) {
    SCOPED_TRACE(pair);
    const std::vector<std::string> monatomic = state_of(pair);
    for (const double cv : {2.5, 3.0}) {
      SCOPED_TRACE(cv);
      std::ostringstream option;
      option << " --cv " << cv;
      const std::vector<std::string> other = state_of(pair + option.str());
      ASSERT_EQ(other.size(), monatomic.size());
      ASSERT_EQ(other.size(), 7U);
      for (const std::size_t k : {0, 1, 2, 5, 6}) EXPECT_EQ(other[k], monatomic[k]) << k;
      const double T = std::stod(monatomic[0]);
      EXPECT_NEAR(std::stod(other[3]) - std::stod(monatomic[3]), (cv - 1.5) * (T - 0.5), 1e-13);
      EXPECT_NEAR(std::stod(other[4]) - std::stod(monatomic[4]), (cv - 1.5) * std::log(T / 0.5),
                  1e-13);
    }
  }
}

// The table and the diagrams take --cv too: at T = 0.6 one more R of heat
// capacity adds 0.1 to h and ln 1.2 to s of both phases; at the critical
// point 0.5 and ln 2.
TEST(CommandLineRun, TableAndDiagramsTakeTheHeatCapacity) {
  const test::TempDir dir;
  const auto numbers_after = [&dir](const std::string& arguments, const std::string& marker) {
    const test::ProgramRun run = test::run_in(dir.path(), "\"$VDW\" " + arguments);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    const std::size_t at = run.out.find(marker);
    EXPECT_NE(at, std::string::npos) << run.out;
    const std::size_t start = run.out.find('\n', at) + 1;
    std::vector<double> numbers;
    std::istringstream in(run.out.substr(start, run.out.find('\n', start) - start));
    for (std::string field; std::getline(in, field, ',');) {
      numbers.push_back(field.empty() ? NAN : std::stod(field));
    }
    return numbers;
  };
  const std::string table = "table --format csv --from 0.6 --to 0.6";
  const std::vector<double> row = numbers_after(table, "sg");
  const std::vector<double> row_cv = numbers_after(table + " --cv 2.5", "sg");
  ASSERT_EQ(row.size(), 9U);
  ASSERT_EQ(row_cv.size(), 9U);
  for (int k = 5; k < 7; ++k) EXPECT_NEAR(row_cv[k] - row[k], 0.1, 1e-13) << k;
  for (int k = 7; k < 9; ++k) EXPECT_NEAR(row_cv[k] - row[k], std::log(1.2), 1e-13) << k;
  const std::string chart = "chart -o - --diagram ts";
  const std::vector<double> point = numbers_after(chart, "# critical point");
  const std::vector<double> point_cv = numbers_after(chart + " --cv 2.5", "# critical point");
  ASSERT_GE(point.size(), 5U);  // x, empty at the critical point, ends the line
  ASSERT_GE(point_cv.size(), 5U);
  EXPECT_NEAR(point_cv[3] - point[3], 0.5, 1e-13);
  EXPECT_NEAR(point_cv[4] - point[4], std::log(2.0), 1e-13);
}

// What the Mollier chart shows at P = 0.5, s = 4: a wet vapour between its
// isotherms T = 0.84 and 0.86, whose two-phase parts are straight tie lines
// from the saturated liquid to the saturated vapour. The state command must
// put it there, with its h between theirs at that entropy.
TEST(CommandLineRun, StateLiesWhereTheChartShowsIt) {
  const test::TempDir dir;
  const test::ProgramRun run = test::run_in(dir.path(), "\"$VDW\" state --format csv P=0.5 s=4.0");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::vector<std::vector<double>> state = numbers_of(
      run.out.substr(run.out.find('\n') + 1, run.out.rfind(',') - run.out.find('\n') - 1), ',',
      std::chars_format::general);
  ASSERT_EQ(state.size(), 1U);
  ASSERT_EQ(state[0].size(), 6U);  // T, P, V, h, s and x: it is in the dome
  const double T = state[0][0];
  const double h = state[0][3];

  // The chart's curves; isotherm i has T = 0.5 + 0.02 i and ends with the
  // saturated liquid, the saturated vapour and 20 vapour points.
  std::vector<std::vector<std::vector<double>>> curves(1);
  std::istringstream chart(golden("/Mollier.csv"));
  for (std::string line; std::getline(chart, line);) {
    if (line.empty()) {
      curves.emplace_back();
    } else {
      curves.back().push_back(numbers_of(line, ',', std::chars_format::general)[0]);
    }
  }
  // h of isotherm i's tie line at s = 4.
  const auto tie_line_h = [&curves](int i) {
    const std::vector<std::vector<double>>& isotherm = curves[static_cast<std::size_t>(i)];
    const std::vector<double>& liquid = isotherm[isotherm.size() - 22];
    const std::vector<double>& vapour = isotherm[isotherm.size() - 21];
    EXPECT_LT(liquid[0], 4.0);
    EXPECT_GT(vapour[0], 4.0);
    return liquid[1] + (4.0 - liquid[0]) * (vapour[1] - liquid[1]) / (vapour[0] - liquid[0]);
  };
  EXPECT_GT(T, 0.84);
  EXPECT_LT(T, 0.86);
  EXPECT_GT(h, tie_line_h(17));
  EXPECT_LT(h, tie_line_h(18));
}

}  // namespace
}  // namespace vdw
