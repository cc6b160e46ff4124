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
#include <utility>
#include <vector>

#include "cli/usage_error_rows.hpp"
#include "report/diagram.hpp"
#include "report/saturation_table.hpp"
#include "report/state_report.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"
#include "vdw/model/pairs.hpp"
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
const Fluid kFluid{};

// A diagram's data as the program writes it.
std::string diagram_text(Diagram diagram, const DiagramLines& lines) {
  return diagram_text(diagram, diagram_curves(kFluid, diagram, lines).curves);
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
  const std::map<std::string, std::string> untouched = {{"Mollier.csv", kOld}};
  const std::string try_state = "Try 'vdw-thermo state --help' for more information.\n";
  DiagramLines one_isobar = default_diagram_lines(Diagram::hs);
  one_isobar.isobars = {0.5};
  DiagramLines one_isochore = default_diagram_lines(Diagram::pt);
  one_isochore.isochores = {2};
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
      {"vdw-thermo chart --diagram pt --isochores 2 -o -", 0,
       diagram_text(Diagram::pt, one_isochore), true, "", untouched},
      {"vdw-thermo --help table", 0, "Usage: vdw-thermo table [OPTION]...\n", false, "", untouched},
      // Every property, with its unit; "-" for none.
      {"vdw-thermo state T=0.95 P=0.8", 0,
       "T       0.9500        Tc\nP       0.8000        Pc\nV       1.8090        Vc\n"
       "u       2.8147        R*Tc\nh       3.3574        R*Tc\ns       3.9635        R\n"
       "g       -0.4079       R*Tc\na       -0.9506       R*Tc\nZ       0.5713\n"
       "cv      1.5000        R\ncp      9.2639        R\nw       1.0657        sqrt(R*Tc/M)\n"
       "kappa_T 3.6892        1/Pc\nalpha_P 6.6667        1/Tc\nmu_JT   0.3906        Tc/Pc\n"
       "phi     0.7263\nx       -\nphase   vapour\n",
       true, "", untouched},
      {"vdw-thermo state s=4.0 P=0.5 --format csv", 0,
       "T,P,V,u,h,s,g,a,Z,cv,cp,w,kappa_T,alpha_P,mu_JT,phi,x,phase\n", false, "", untouched},
      // No quality outside the dome: null, which JSON has for it.
      {"vdw-thermo state T=0.95 P=0.8 --format json", 0,
       "{\"T\": 0.95, \"P\": 0.8, \"V\": 1.809016994374946, \"u\": 2.814680115425253, "
       "\"h\": 3.3573852137377367, \"s\": 3.963460092857842, \"g\": -0.4079018744772127, "
       "\"a\": -0.9506069727896964, \"Z\": 0.5712685245394566, \"cv\": 1.5, "
       "\"cp\": 9.263932022500244, \"w\": 1.0656690891821101, \"kappa_T\": 3.6892091526040476, "
       "\"alpha_P\": 6.666666666666696, \"mu_JT\": 0.39055057614438743, "
       "\"phi\": 0.7263023970947087, \"x\": null, \"phase\": \"vapour\"}\n",
       true, "", untouched},
      // Several states: each under its number; in JSON an array.
      {"vdw-thermo state T=0.9 h=2", 0, "state 1 of 2\n", false, "", untouched},
      {"vdw-thermo state T=0.9 P=0.6 --branch liquid --format csv", 0,
       "T,P,V,u,h,s,g,a,Z,cv,cp,w,kappa_T,alpha_P,mu_JT,phi,x,phase\n"
       "0.9,0.6,0.6125741132772067,1.5250523469499153,1.6628815224372868,2.2175570207431234,"
       "-0.33291979623152423,-0.47074897171889574,0.15314352831930167,1.5,8.081138830084177,"
       "1.88296037391423,0.3490509749298409,3.3333333333333255,0.05685220791499724,"
       "0.7981564350763879,,metastable liquid\n",
       true, "", untouched},
      {"vdw-thermo state T=0.9 V=1 --branch vapour", 2, "", true,
       "vdw-thermo: no state with T=0.9 and V=1: the state lies between the spinodals, where the "
       "fluid is mechanically unstable\n",
       untouched},
      {"vdw-thermo state P=7.17e-146 x=0 --format csv", 0,
       "T,P,V,u,h,s,g,a,Z,cv,cp,w,kappa_T,alpha_P,mu_JT,phi,x,phase\n", false, "", untouched},
      // States by the thousand: one row per line, a line with no state kept
      // with its reason; a wrong header or number writes nothing.
      {R"(printf 'P,T\n0.5,0.9\n-1,0.9\n0.5,0.8\n0.5,7e6\n' | vdw-thermo state --input -)", 1,
       "    line            T            P            V            u            h            s"
       "            g            a            Z           cv           cp            w      kappa_T"
       "      alpha_P        mu_JT          phi            x  phase  problem\n",
       false, "vdw-thermo: no state on 2 of 4 lines: lines 3, 5\n", untouched},
      {"printf 'T,q\\n0.9,0.5\\n' | vdw-thermo state --input -", 2, "", true,
       "vdw-thermo: standard input: line 1: unknown column 'q': name two of T, P, V, u, h, s and "
       "x, and if you like cv and branch, as in T,P\n" +
           try_state,
       untouched},
      {R"(printf 'T,P\n0.9,0.5\n0.9,0.5x\n' | vdw-thermo state --input -)", 2, "", true,
       "vdw-thermo: standard input: line 3: invalid P '0.5x'\n" + try_state, untouched},
      {"printf 'T,P,branch\\n0.9,0.5\\n' | vdw-thermo state --input -", 2, "", true,
       "vdw-thermo: standard input: line 2: 2 fields where the header names 3\n" + try_state,
       untouched},
      {"vdw-thermo state --input missing.csv", 1, "", true,
       "vdw-thermo: cannot read missing.csv: No such file or directory\n", untouched},
      {"vdw-thermo state T=0.9 V=0.2", 2, "", true,
       "vdw-thermo: no state with T=0.9 and V=0.2: V must exceed 1/3\n", untouched},
      {"vdw-thermo state T=0.5 P=0.027788695043210274", 2, "", true,
       "vdw-thermo: no state with T=0.5 and P=0.027788695043210274: T and P lie on the saturation "
       "line, where the volume is not fixed (give x, or a branch)\n",
       untouched},
      {"vdw-thermo state T=1.5 x=0.5", 2, "", true,
       "vdw-thermo: no state with T=1.5 and x=0.5: no two phases at or above the critical "
       "temperature, T = 1\n",
       untouched},
      {"vdw-thermo state P=0.5 h=-4", 2, "", true,
       "vdw-thermo: no state with P=0.5 and h=-4: h lies below the lowest enthalpy at that "
       "pressure\n",
       untouched},
      {"vdw-thermo state P=0.5 s=-20", 2, "", true,
       "vdw-thermo: no state with P=0.5 and s=-20: s lies below the lowest entropy at that "
       "pressure\n",
       untouched},
      // A limit is told in the terms of what was given, wherever it stands.
      {"vdw-thermo state T=0.5 P=1e-200", 2, "", true,
       "vdw-thermo: no state with T=0.5 and P=1e-200: P must be at least 7.17e-146, the "
       "saturation pressure at T = 0.01\n",
       untouched},
      {"vdw-thermo state T=2e6 P=0.5", 2, "", true,
       "vdw-thermo: no state with T=2e6 and P=0.5: T must be at most 1e6\n", untouched},
      {"vdw-thermo state P=0.5 s=100", 2, "", true,
       "vdw-thermo: no state with P=0.5 and s=100: its temperature would lie above T = 1e6, "
       "where the model's states end\n",
       untouched},
      {"vdw-thermo table --by pressure --format csv", 0, "P,T,Vf,Vg,Zg,hf,hg,sf,sg\n", false, "",
       untouched},
      // The coldest states: pressures and volumes beyond four decimals' reach,
      // each column as wide as its widest value, its label moved along.
      {"vdw-thermo table --from 0.01 --to 0.05 --step 0.04", 0,
       "van der Waals Equation of State\nsaturation properties\n"
       "Trs       Prs    Vrf        Vrg     Zg     Hrf    Hrg      Srf     Srg\n"
       "0.01 7.173E-146 0.3343 3.718E+143 1.0000 -1.3384 2.0366 -10.1707 327.3263\n"
       "0.05  1.288E-28 0.3384  1.035E+27 1.0000 -1.2377 2.1366  -6.1227  61.3620\n",
       true, "", untouched},
      // Pressures that fifteen decimals cannot tell apart, in exponent form.
      {"vdw-thermo table --by pressure --from 1e-16 --to 3e-16 --step 1e-16", 0,
       "van der Waals Equation of State\nsaturation properties\n"
       "Prs        Trs    Vrf       Vrg     Zg     Hrf    Hrg     Srf    Srg\n"
       "1.000E-16 0.0841 0.3421 2.244E+15 1.0000 -1.1509 2.2219 -4.8001 35.2853\n"
       "2.000E-16 0.0856 0.3422 1.142E+15 1.0000 -1.1471 2.2256 -4.7555 34.6358\n"
       "3.000E-16 0.0865 0.3423 7.690E+14 1.0000 -1.1448 2.2278 -4.7291 34.2562\n",
       true, "", untouched},
      // The lowest pressure, as the messages print it, starts the table there.
      {"vdw-thermo table --by pressure --from 7.17e-146 --to 7.17e-146 --format csv", 0,
       "P,T,Vf,Vg,Zg,hf,hg,sf,sg\n", false, "", untouched},
      {"vdw-thermo chart --isobars 7.17e-146 -o -", 0, "T,P,V,h,s,x\n", false, "", untouched},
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
      // A closed standard output is reported as the bare run reports it,
      // though the diagram went to its file.
      {"vdw-thermo chart --diagram ts >&-",
       1,
       "",
       true,
       "vdw-thermo: write error: Bad file descriptor\n",
       {{"Mollier.csv", kOld}, {"diagram-ts.csv", "<the ts diagram>"}}},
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

// The parser's usage errors, as the built program reports them: status 2, the
// reason and where to read more on standard error, nothing on standard
// output, and the older chart, or a file the command line names, untouched.
TEST(CommandLineRun, UsageErrorsWriteNothing) {
  for (const test::UsageErrorRow& row : test::usage_error_rows()) {
    std::string words;
    for (const std::string& word : row.words) words += " '" + word + "'";
    SCOPED_TRACE("vdw-thermo" + words);
    const test::TempDir dir;
    std::ofstream(dir.path() / "Mollier.csv") << kOldChart;
    const test::ProgramRun run = test::run_in(dir.path(), "\"$VDW\"" + words);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    const std::string command = row.command.empty() ? "" : " " + row.command;
    EXPECT_EQ(run.err, "vdw-thermo: " + row.reason + "\nTry 'vdw-thermo" + command +
                           " --help' for more information.\n");
    EXPECT_EQ(files_in(dir.path()), (std::map<std::string, std::string>{{"Mollier.csv", kOld}}));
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

// The library's own numbers for the rows of `table --step 0.0125` (by
// temperature) or of `table --by pressure`, in the order of the CSV's
// columns, measured from the program's reference.
std::vector<std::vector<double>> library_rows(TableVariable by) {
  std::vector<std::vector<double>> rows;
  const bool by_T = by == TableVariable::temperature;
  for (int i = 0; i < (by_T ? 41 : 20); ++i) {
    const Saturation saturation = by_T ? saturation_at_temperature((500 + 12.5 * i) / 1000)
                                       : saturation_at_pressure((5.0 + 5 * i) / 100);
    const double T = saturation.T;
    const State liquid = state_from(kFluid, Property::T, T, Property::V, saturation.Vf).state;
    const State vapour = state_from(kFluid, Property::T, T, Property::V, saturation.Vg).state;
    std::vector<double>& row = rows.emplace_back();
    row = {T,
           saturation.P,
           saturation.Vf,
           saturation.Vg,
           ((Z_CRITICAL * saturation.P) * saturation.Vg) / T,
           liquid.h,
           vapour.h,
           liquid.s,
           vapour.s};
    if (!by_T) std::swap(row[0], row[1]);
  }
  return rows;
}

// Other programs read the CSV and JSON tables: every number must read back as
// the very double the library computed, under the name of its column. The
// JSON is read by Python's parser.
TEST(CommandLineRun, CsvAndJsonHoldTheLibrarysNumbersExactly) {
  const struct {
    const char* options;
    const char* header;
    TableVariable by;
  } cases[] = {
      {"--step 0.0125", "T,P,Vf,Vg,Zg,hf,hg,sf,sg", TableVariable::temperature},
      {"--by pressure", "P,T,Vf,Vg,Zg,hf,hg,sf,sg", TableVariable::pressure},
  };
  const test::TempDir dir;
  const bool python = test::run_in(dir.path(), "command -v python3").exit_status == 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const std::vector<std::vector<double>> expected = library_rows(c.by);
    const test::ProgramRun csv =
        test::run_in(dir.path(), std::string("\"$VDW\" table --format csv ") + c.options);
    ASSERT_EQ(csv.exit_status, 0) << csv.err;
    ASSERT_TRUE(csv.out.starts_with(c.header + std::string("\n")));
    EXPECT_EQ(numbers_of(csv.out.substr(csv.out.find('\n') + 1), ',', std::chars_format::general),
              expected);
    if (!python) continue;
    // Each object's values in the order of the CSV's columns, as hexadecimal floats.
    const test::ProgramRun json = test::run_in(
        dir.path(), std::string("\"$VDW\" table --format json ") + c.options +
                        " | python3 -c '"
                        "import json, sys\n"
                        "for row in json.load(sys.stdin):\n"
                        R"(    print(" ".join(float(row[k]).hex().replace("0x", "") for k in ")" +
                        c.header + R"(".split(",")))')");
    ASSERT_EQ(json.exit_status, 0) << json.err;
    EXPECT_EQ(numbers_of(json.out, ' ', std::chars_format::hex), expected);
  }
  if (!python) GTEST_SKIP() << "needs python3, to read the JSON tables";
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
  const std::vector<DiagramCurve> expected = diagram_curves(kFluid, Diagram::pv, lines).curves;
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

// The rows of a CSV text, each field under its header's name; empty fields
// are kept, as empty strings, and quoted ones read as RFC 4180 has them.
std::vector<std::map<std::string, std::string>> csv_rows(const std::string& text) {
  std::vector<std::map<std::string, std::string>> rows;
  std::istringstream in(text);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    // Fields split at commas outside quotes, a quoted one unquoted.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
      if (line[k] == '"') {
        if (quoted && k + 1 < line.size() && line[k + 1] == '"') {
          fields.back() += '"';
          ++k;
        } else {
          quoted = !quoted;
        }
      } else if (line[k] == ',' && !quoted) {
        fields.emplace_back();
      } else {
        fields.back() += line[k];
      }
    }
    if (names.empty()) {
      names = fields;
      continue;
    }
    EXPECT_EQ(fields.size(), names.size()) << line;
    auto& row = rows.emplace_back();
    for (std::size_t k = 0; k < names.size() && k < fields.size(); ++k) row[names[k]] = fields[k];
  }
  return rows;
}

// The field `name` of `row` read back exactly; NaN where it is empty.
double number_in(const std::map<std::string, std::string>& row, const std::string& name) {
  const auto found = row.find(name);
  EXPECT_NE(found, row.end()) << name;
  if (found == row.end() || found->second.empty()) return NAN;
  double value = NAN;
  const std::string& text = found->second;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

bool same_number(double a, double b) {
  return std::isnan(a) ? std::isnan(b)
                       : std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The state command's CSV carries the library's numbers, every property of
// every state the pair gives, from the same reference as the table's; a
// two-phase state is followed by its saturated liquid and vapour.
TEST(CommandLineRun, StateHoldsTheLibrarysNumbersExactly) {
  const struct {
    const char* pair;
    States expected;
  } cases[] = {
      {"T=0.95 P=0.8", states_from(kFluid, Property::T, 0.95, Property::P, 0.8)},
      {"P=0.5 s=4", states_from(kFluid, Property::P, 0.5, Property::s, 4)},
      {"h=-1.2 s=-5", states_from(kFluid, Property::h, -1.2, Property::s, -5)},
      {"T=0.9 s=3", states_from(kFluid, Property::T, 0.9, Property::s, 3)},
      {"V=2 P=0.5", states_from(kFluid, Property::P, 0.5, Property::V, 2)},
      {"V=2 x=0.5", states_from(kFluid, Property::V, 2, Property::x, 0.5)},
      {"T=0.9 x=-0", states_from(kFluid, Property::T, 0.9, Property::x, 0)},  // x is 0, not -0
      {"T=0.9 h=2", states_from(kFluid, Property::T, 0.9, Property::h, 2)},   // two states
      {"T=0.9 P=0.6 --branch liquid",
       states_from(kFluid, Property::T, 0.9, Property::P, 0.6, Branch::liquid)},
  };
  const test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pair);
    ASSERT_GT(c.expected.count, 0);
    std::vector<State> expected;
    std::vector<std::string> phases;
    for (int i = 0; i < c.expected.count; ++i) {
      const State& state = c.expected.states[static_cast<std::size_t>(i)];
      expected.push_back(state);
      phases.emplace_back(phase_name(state.phase));
      if (state.phase != Phase::two_phase) continue;
      const SaturatedPhases saturated = saturated_phases(kFluid, state);
      expected.push_back(saturated.liquid);
      phases.emplace_back("saturated liquid");
      expected.push_back(saturated.vapour);
      phases.emplace_back("saturated vapour");
    }
    const test::ProgramRun csv =
        test::run_in(dir.path(), std::string("\"$VDW\" state --format csv ") + c.pair);
    ASSERT_EQ(csv.exit_status, 0) << csv.err;
    ASSERT_TRUE(
        csv.out.starts_with("T,P,V,u,h,s,g,a,Z,cv,cp,w,kappa_T,alpha_P,mu_JT,phi,x,phase\n"))
        << csv.out;
    const auto rows = csv_rows(csv.out);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r].at("phase"), phases[r]);
      for (const StateField& field : STATE_FIELDS) {
        EXPECT_TRUE(same_number(number_in(rows[r], field.name), expected[r].*field.value))
            << "row " << r << " " << field.name << ": " << rows[r].at(field.name);
      }
    }
  }
}

// state --input answers every line in order, a line with no state in its
// place with the reason, and each state with the library's numbers for that
// line's pair, cv and branch; the summary names the lines with none.
TEST(CommandLineRun, StateInputAnswersEveryLine) {
  const test::TempDir dir;
  // P before T in the header, which the model's pair takes the other way.
  std::ofstream(dir.path() / "rows.csv") << "branch,P,cv,T\r\n"
                                            ",0.8,,0.95\r\n"
                                            "liquid,0.6,,0.9\r\n"
                                            ",0.6,,0.9\r\n"
                                            ",0.5,,0.005\r\n"
                                            "vapour,0.6,2.5,0.9\r\n"
                                            "liquid,1,,0.9\r\n";
  const test::ProgramRun run =
      test::run_in(dir.path(), "\"$VDW\" state --format csv --input rows.csv");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vdw-thermo: no state on 1 of 6 lines: line 5\n");
  const auto rows = csv_rows(run.out);
  const Fluid cv_2_5{2.5};
  const struct {
    const char* line;
    Fluid fluid;
    double T, P;
    Branch branch;
  } lines[] = {{"2", kFluid, 0.95, 0.8, Branch::stable}, {"3", kFluid, 0.9, 0.6, Branch::liquid},
               {"4", kFluid, 0.9, 0.6, Branch::stable},  {"5", kFluid, 0.005, 0.5, Branch::stable},
               {"6", cv_2_5, 0.9, 0.6, Branch::vapour},  {"7", kFluid, 0.9, 1, Branch::liquid}};
  ASSERT_EQ(rows.size(), std::size(lines));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(lines[r].line);
    EXPECT_EQ(rows[r].at("line"), lines[r].line);
    const States states = states_from(lines[r].fluid, Property::T, lines[r].T, Property::P,
                                      lines[r].P, lines[r].branch);
    if (states.count == 0) {
      EXPECT_EQ(rows[r].at("problem"), "T must be at least 0.01");
      EXPECT_EQ(rows[r].at("T"), "");
      EXPECT_EQ(rows[r].at("phase"), "");
      continue;
    }
    ASSERT_EQ(states.count, 1);
    EXPECT_EQ(rows[r].at("problem"), "");
    EXPECT_EQ(rows[r].at("phase"), phase_name(states.states[0].phase));
    for (const StateField& field : STATE_FIELDS) {
      EXPECT_TRUE(same_number(number_in(rows[r], field.name), states.states[0].*field.value))
          << field.name << ": " << rows[r].at(field.name);
    }
  }
}

// A table along an isotherm steps through P, along an isobar through T,
// with the state command's columns and the library's numbers; a row the
// model has no state for keeps its place, with the reason.
TEST(CommandLineRun, TableAlongAnIsothermOrAnIsobar) {
  const test::TempDir dir;
  const struct {
    const char* arguments;
    Property fixed;
    double value;
    std::vector<double> steps;
  } cases[] = {
      {"--isotherm 0.9 --from 0.5 --to 0.7 --step 0.1", Property::T, 0.9, {0.5, 0.6, 0.7}},
      {"--isobar 0.5 --from 0.8 --to 1.2 --step 0.2", Property::P, 0.5, {0.8, 1.0, 1.2}},
      {"--isobar 0.5 --from 0.01 --to 0.01", Property::P, 0.5, {0.01}},  // a liquid
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const test::ProgramRun run =
        test::run_in(dir.path(), std::string("\"$VDW\" table --format csv ") + c.arguments);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const auto rows = csv_rows(run.out);
    ASSERT_EQ(rows.size(), c.steps.size());
    const Property stepped = c.fixed == Property::T ? Property::P : Property::T;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const States states = states_from(kFluid, c.fixed, c.value, stepped, c.steps[r]);
      ASSERT_EQ(states.count, 1);
      EXPECT_EQ(rows[r].at("problem"), "");
      for (const StateField& field : STATE_FIELDS) {
        EXPECT_TRUE(same_number(number_in(rows[r], field.name), states.states[0].*field.value))
            << "row " << r << " " << field.name;
      }
    }
  }
  const test::ProgramRun none =
      test::run_in(dir.path(), "\"$VDW\" table --format csv --isobar 2e-146 --from 0.5 --to 0.5");
  EXPECT_EQ(none.exit_status, 2);
  const test::ProgramRun saturated =
      test::run_in(dir.path(),
                   "\"$VDW\" table --format csv --isotherm 0.5 --from 0.027788695043210274 --to "
                   "0.027788695043210274");
  ASSERT_EQ(saturated.exit_status, 0) << saturated.err;
  const auto rows = csv_rows(saturated.out);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].at("T"), "");
  EXPECT_NE(rows[0].at("problem").find("saturation line"), std::string::npos);
}

// At the critical point cp, kappa_T and alpha_P are infinite: "inf" in text
// and CSV, the string "Infinity" in JSON, which has no number for it.
TEST(CommandLineRun, InfinityInEachFormat) {
  const test::TempDir dir;
  const auto out = [&dir](const std::string& format) {
    const test::ProgramRun run =
        test::run_in(dir.path(), "\"$VDW\" state T=1 V=1 --format " + format);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return run.out;
  };
  EXPECT_NE(out("text").find("cp      inf           R\n"), std::string::npos);
  EXPECT_NE(out("csv").find(",1.5,inf,1.224744871391589,inf,inf,0.25,"), std::string::npos);
  const std::string json = out("json");
  for (const char* field : {"cp", "kappa_T", "alpha_P"}) {
    std::string key = R"(")";
    key += field;
    key += R"(": "Infinity", )";
    EXPECT_NE(json.find(key), std::string::npos) << field << " in " << json;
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
    return csv_rows(run.out).at(0);
  };
  const struct {
    const char* text;
    Property first;
    double a;
    Property second;
    double b;
  } pairs[] = {{"T=0.8 P=0.1", Property::T, 0.8, Property::P, 0.1},
               {"T=0.7 x=0.4", Property::T, 0.7, Property::x, 0.4},
               {"T=1.3 P=2", Property::T, 1.3, Property::P, 2}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.text);
    const auto monatomic = state_of(pair.text);
    for (const double cv : {2.5, 3.0}) {
      SCOPED_TRACE(cv);
      std::ostringstream option;
      option << " --cv " << cv;
      const auto other = state_of(pair.text + option.str());
      for (const char* same : {"T", "P", "V", "x", "phase"}) {
        EXPECT_EQ(other.at(same), monatomic.at(same)) << same;
      }
      const double T = number_in(monatomic, "T");
      EXPECT_NEAR(number_in(other, "h") - number_in(monatomic, "h"), (cv - 1.5) * (T - 0.5), 1e-13);
      EXPECT_NEAR(number_in(other, "s") - number_in(monatomic, "s"), (cv - 1.5) * std::log(T / 0.5),
                  1e-13);
      // The library's fluid of that cv, as a C++ program spells it, gives
      // the same numbers to the bit: one fluid, one datum.
      const State state = state_from(Fluid{cv}, pair.first, pair.a, pair.second, pair.b).state;
      for (const StateField& field : STATE_FIELDS) {
        EXPECT_TRUE(same_number(number_in(other, field.name), state.*field.value)) << field.name;
      }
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
  const auto rows = csv_rows(run.out);
  ASSERT_EQ(rows.size(), 3U);  // in the dome: the saturated phases follow
  EXPECT_EQ(rows[0].at("phase"), "two-phase");
  const double T = number_in(rows[0], "T");
  const double h = number_in(rows[0], "h");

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
