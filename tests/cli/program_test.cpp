// The command line as a user meets it: what each command line prints, how it
// exits and what it leaves in a folder that already holds a chart. A command
// line the program cannot follow must write nothing and change no file.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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

// The header of state --input's CSV.
constexpr const char* kInputCsvHeader =
    "line,T,P,V,u,h,s,g,a,Z,cv,cp,w,kappa_T,alpha_P,mu_JT,phi,x,phase,problem\n";

// The shell's limit on the program's address space, in kB, where the build
// allows one: AddressSanitizer reserves terabytes of it.
std::string limited_memory(int kilobytes) {
  return test::kSanitized ? "" : "ulimit -v " + std::to_string(kilobytes) + "; ";
}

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
      // States by the thousand: one row per line, a line with no state, or
      // none that can be read, kept with its reason; only a header that names
      // no usable pair writes nothing.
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
      {"printf 'T,P,cv,cv\\n0.9,0.5,,\\n' | vdw-thermo state --input -", 2, "", true,
       "vdw-thermo: standard input: line 1: column 'cv' is named twice\n" + try_state, untouched},
      {"vdw-thermo state --input /dev/zero", 2, "", true,
       "vdw-thermo: /dev/zero: line 1: longer than 4096 bytes: name two properties, as in T,P\n" +
           try_state,
       untouched},
      // A file of 100 GB, all of it one hole, begins with a line too long.
      {R"(cd "${VDW_OUT%/*}" && truncate -s 100G big.csv && vdw-thermo state --input big.csv)", 2,
       "", true,
       "vdw-thermo: big.csv: line 1: longer than 4096 bytes: name two properties, as in T,P\n" +
           try_state,
       untouched},
      {"vdw-thermo state --input /", 1, "", true, "vdw-thermo: cannot read /: Is a directory\n",
       untouched},
      {R"(printf 'T,P\n0.9,0.5\n0.9,0.5x\n' | vdw-thermo state --input - --format csv)", 1,
       kInputCsvHeader, false,
       "vdw-thermo: standard input: 1 of 2 lines malformed: line 3 (line 3: invalid P '0.5x')\n",
       untouched},
      {"printf 'T,P,branch\\n0.9,0.5\\n' | vdw-thermo state --input - --format csv", 1,
       kInputCsvHeader, false,
       "vdw-thermo: standard input: 1 of 1 lines malformed: line 2 (line 2: 2 fields where the "
       "header names 3)\n",
       untouched},
      // What a spreadsheet writes for CSV in UTF-8: a byte order mark first,
      // and an empty line at the end.
      {R"(printf '\357\273\277T,P\r\n0.9,0.5\r\n\r\n\n' | vdw-thermo state --input - --format csv)",
       0, kInputCsvHeader, false, "", untouched},
      // A field is quoted short and escaped, whatever it holds.
      {R"(printf 'T,P\n0.9,0.5\0x\n' | vdw-thermo state --input - --format csv)", 1,
       kInputCsvHeader, false,
       "vdw-thermo: standard input: 1 of 1 lines malformed: line 2 (line 2: invalid P "
       "'0.5\\x00x')\n",
       untouched},
      {R"({ printf 'T,P\n0.9,'; printf '%04000dx\n' 5; } | vdw-thermo state --input - --format csv)",
       1, kInputCsvHeader, false,
       "vdw-thermo: standard input: 1 of 1 lines malformed: line 2 (line 2: invalid P "
       "'000000000000000000000000'... (4001 bytes))\n",
       untouched},
      // A line longer than any that is read is a line with a problem; the
      // lines after it are answered. Streamed: 300 MB of it in 200 MB.
      {R"({ printf 'T,P\n0.9,'; head -c 10000000 /dev/zero | tr '\0' 5; printf '\n0.9,0.5\n'; } | vdw-thermo state --input - --format csv)",
       1, kInputCsvHeader, false,
       "vdw-thermo: standard input: 1 of 2 lines malformed: line 2 (line 2: longer than 4096 "
       "bytes)\n",
       untouched},
      {R"({ printf 'T,P\n'; head -c 300000000 /dev/zero; printf '\n0.9,0.5\n'; } | ()" +
           limited_memory(200000) + "vdw-thermo state --input - --format csv)",
       1, kInputCsvHeader, false,
       "vdw-thermo: standard input: 1 of 2 lines malformed: line 2 (line 2: longer than 4096 "
       "bytes)\n",
       untouched},
      // A line is answered before the next is written: a writer that waits
      // for the answer gets it (or says after 10 s that it did not).
      {R"sh(cd "${VDW_OUT%/*}" && mkfifo in || exit; { exec 3<>in; printf 'T,P\n0.9,0.5\n' >&3; i=0; until [ "$(wc -l <answers)" -ge 2 ] || [ $i -ge 100 ]; do sleep 0.1; i=$((i + 1)); done; [ $i -lt 100 ] || printf 'no answer\n' >&3; printf '0.5,0.8\n' >&3; } & vdw-thermo state --input in --format csv >answers; status=$?; wait; cat answers; exit $status)sh",
       0, kInputCsvHeader, false, "", untouched},
      // The lowest pressure, as the messages print it, is the lowest pressure.
      {R"(printf 'P,x\n7.17e-146,0\n' | vdw-thermo state --input - --format csv)", 0,
       kInputCsvHeader, false, "", untouched},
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

// A run that runs out of memory says so and ends with status 1, leaving the
// old chart and nothing else: never an abort. Each command runs under an
// address space limit (ulimit -v) from the least that lets it finish down to
// where the program cannot start at all (the loader fails), 16 kB at a time.
TEST(CommandLineRun, RunningOutOfMemoryIsAMessage) {
  if (test::kSanitized) GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
  const test::TempDir dir;
  std::string rows = "T,P\n";
  for (int i = 0; i < 1000; ++i) {
    rows += std::to_string(0.3 + 0.002 * i) + "," + std::to_string(0.01 + 0.004 * i) + "\n";
  }
  std::ofstream(dir.path() / "rows.csv") << rows;
  const std::map<std::string, std::string> untouched = {{"Mollier.csv", kOld}, {"rows.csv", rows}};
  const auto run_with = [&dir](const std::string& command, int kilobytes) {
    std::ofstream(dir.path() / "Mollier.csv") << kOldChart;
    return test::run_in(dir.path(), "ulimit -v " + std::to_string(kilobytes) + "; " + command);
  };
  for (const char* command : {"\"$VDW\"", "\"$VDW\" state --input rows.csv --format json",
                              "\"$VDW\" chart --diagram pv -o -", "\"$VDW\" table --format csv"}) {
    SCOPED_TRACE(command);
    // The least limit that lets it finish, to 16 kB.
    int fails = 1024;
    int finishes = 1 << 16;
    ASSERT_EQ(run_with(command, finishes).exit_status, 0);
    while (finishes - fails > 16) {
      const int middle = (fails + finishes) / 2;
      (run_with(command, middle).exit_status == 0 ? finishes : fails) = middle;
    }
    int reported = 0;
    for (int kilobytes = finishes - 16; kilobytes > 0; kilobytes -= 16) {
      const test::ProgramRun run = run_with(command, kilobytes);
      if (run.exit_status == 127) break;  // the loader's own failure, before the program runs
      SCOPED_TRACE("ulimit -v " + std::to_string(kilobytes));
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(run.err, "vdw-thermo: cannot finish: Cannot allocate memory\n");
      EXPECT_EQ(files_in(dir.path()), untouched);
      ++reported;
    }
    EXPECT_GT(reported, 0);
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
// columns, measured from the program's reference; Zg is the saturated
// vapour's Z as the library's state gives it.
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
    row = {T,        saturation.P, saturation.Vf, saturation.Vg, vapour.Z,
           liquid.h, vapour.h,     liquid.s,      vapour.s};
    if (!by_T) std::swap(row[0], row[1]);
  }
  return rows;
}

// The rows read back hold the library's numbers to the bit, but Zg, which
// the table works out from P, Vg and T: that one within 1e-14 of the
// saturated vapour's Z as the library's state gives it, whose pressure
// comes from the equation of state at Vg and differs from the saturation
// pressure by the rounding of its two terms' difference (up to 1.3e-15
// here).
void expect_library_rows(const std::vector<std::vector<double>>& rows,
                         const std::vector<std::vector<double>>& expected) {
  constexpr std::size_t kZg = 4;
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), expected[r].size()) << "row " << r;
    for (std::size_t k = 0; k < rows[r].size(); ++k) {
      if (k == kZg) {
        EXPECT_NEAR(rows[r][k], expected[r][k], 1e-14 * expected[r][k]) << "row " << r;
      } else {
        EXPECT_EQ(rows[r][k], expected[r][k]) << "row " << r << " column " << k;
      }
    }
  }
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
    expect_library_rows(
        numbers_of(csv.out.substr(csv.out.find('\n') + 1), ',', std::chars_format::general),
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
    expect_library_rows(numbers_of(json.out, ' ', std::chars_format::hex), expected);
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

// One row of state --input's table, read back from any format: the line it
// answers, every property (NaN for none), the phase and the problem.
struct InputRowRead {
  std::int64_t line = 0;
  std::vector<double> values;
  std::string phase;
  std::string problem;
};

std::vector<InputRowRead> input_rows_from_csv(const std::string& text) {
  std::vector<InputRowRead> rows;
  for (const auto& fields : csv_rows(text)) {
    InputRowRead& row = rows.emplace_back();
    row.line = static_cast<std::int64_t>(number_in(fields, "line"));
    for (const StateField& field : STATE_FIELDS)
      row.values.push_back(number_in(fields, field.name));
    row.phase = fields.at("phase");
    row.problem = fields.at("problem");
  }
  return rows;
}

// Python's reading of the JSON: one line per row, tab-separated, the line,
// each property as a hexadecimal float or "nan" for null, the phase and the
// problem ("" for null).
std::vector<InputRowRead> input_rows_from_python(const std::string& text) {
  std::vector<InputRowRead> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (line.ends_with('\t')) fields.emplace_back();
    const std::size_t count = STATE_FIELDS.size();
    EXPECT_EQ(fields.size(), count + 3) << line;
    if (fields.size() != count + 3) continue;
    InputRowRead& row = rows.emplace_back();
    row.line = std::stoll(fields[0]);
    for (std::size_t k = 0; k < count; ++k) {
      double value = NAN;
      const std::string& hex = fields[1 + k];
      if (hex != "nan") {
        const auto [end, error] =
            std::from_chars(hex.data(), hex.data() + hex.size(), value, std::chars_format::hex);
        EXPECT_TRUE(error == std::errc() && end == hex.data() + hex.size()) << hex;
      }
      row.values.push_back(value);
    }
    row.phase = fields[count + 1];
    row.problem = fields[count + 2];
  }
  return rows;
}

// The text table by its columns: the line in 8 characters, each property in
// 1 + 12 ("-" for none), then two spaces before the phase ("-" for none) and
// two before a problem.
std::vector<InputRowRead> input_rows_from_text(const std::string& text) {
  std::vector<InputRowRead> rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the header
  const std::size_t count = STATE_FIELDS.size();
  while (std::getline(in, line)) {
    const std::size_t rest = 8 + 13 * count;
    EXPECT_GE(line.size(), rest + 3) << line;
    if (line.size() < rest + 3) continue;
    InputRowRead& row = rows.emplace_back();
    row.line = std::stoll(line.substr(0, 8));
    for (std::size_t k = 0; k < count; ++k) {
      const std::string field = line.substr(8 + 13 * k, 13);
      row.values.push_back(field.find('-') == 12 ? NAN : std::stod(field));
    }
    EXPECT_EQ(line.substr(rest, 2), "  ") << line;
    const std::string after = line.substr(rest + 2);
    const std::size_t gap = after.find("  ");
    row.phase = after.substr(0, gap);
    if (row.phase == "-") row.phase = "";
    row.problem = gap == std::string::npos ? "" : after.substr(gap + 2);
  }
  return rows;
}

// A line of state --input's file: its text, and the (T, P) and branch of the
// fluid it asks for, or the problem of a line that holds no pair.
struct InputLine {
  std::string text;
  double T, P;
  Branch branch;
  Fluid fluid;
  std::string problem;
};

InputLine state_line(std::string text, double T, double P, Branch branch = Branch::stable,
                     Fluid fluid = kFluid) {
  return {std::move(text), T, P, branch, fluid, ""};
}

InputLine bad_line(std::string text, std::string problem) {
  return {std::move(text), NAN, NAN, Branch::stable, kFluid, std::move(problem)};
}

// The rows that `lines` (after a header) should give, from the library; the
// numbers of the lines with no state and of those that hold no pair.
std::vector<InputRowRead> expected_input_rows(const std::vector<InputLine>& lines,
                                              std::vector<std::string>& no_state,
                                              std::vector<std::string>& malformed) {
  std::vector<InputRowRead> expected;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const InputLine& line = lines[i];
    InputRowRead row;
    row.line = static_cast<std::int64_t>(i) + 2;
    row.values.assign(STATE_FIELDS.size(), NAN);
    if (!line.problem.empty()) {
      row.problem = line.problem;
      malformed.push_back(std::to_string(row.line));
      expected.push_back(row);
      continue;
    }
    const States states =
        states_from(line.fluid, Property::T, line.T, Property::P, line.P, line.branch);
    if (states.count == 0) {
      row.problem = describe(states.problem);
      no_state.push_back(std::to_string(row.line));
      expected.push_back(row);
    }
    for (int k = 0; k < states.count; ++k) {
      const State& state = states.states[static_cast<std::size_t>(k)];
      row.values.clear();
      for (const StateField& field : STATE_FIELDS) row.values.push_back(state.*field.value);
      row.phase = phase_name(state.phase);
      expected.push_back(row);
    }
  }
  return expected;
}

// "line 3" or "lines 3, 5", the first ten and ", ..." for more, as the
// summary names them.
std::string lines_listed(const std::vector<std::string>& numbers) {
  std::string text = numbers.size() > 1 ? "lines " : "line ";
  for (std::size_t i = 0; i < numbers.size() && i < 10; ++i) {
    text += (i > 0 ? ", " : "") + numbers[i];
  }
  return text + (numbers.size() > 10 ? ", ..." : "");
}

// Each row read back as expected: numbers exactly, or in text to its four
// decimals (four significant digits in exponent form).
void expect_rows(const std::vector<InputRowRead>& rows, const std::vector<InputRowRead>& expected,
                 bool exact) {
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE("line " + std::to_string(expected[r].line));
    EXPECT_EQ(rows[r].line, expected[r].line);
    EXPECT_EQ(rows[r].phase, expected[r].phase);
    EXPECT_EQ(rows[r].problem, expected[r].problem);
    for (std::size_t k = 0; k < expected[r].values.size(); ++k) {
      const double want = expected[r].values[k];
      const double got = rows[r].values[k];
      if (exact || std::isnan(want)) {
        EXPECT_TRUE(same_number(got, want)) << STATE_FIELDS[k].name << ": " << got;
      } else {
        EXPECT_NEAR(got, want, 5e-5 + 5e-4 * std::abs(want)) << STATE_FIELDS[k].name;
      }
    }
  }
}

// Python reading out.json, as input_rows_from_python takes it.
std::string python_reads_json_rows() {
  std::string names;
  for (const StateField& field : STATE_FIELDS) names += field.name + std::string(" ");
  return "python3 -c '"
         "import json\n"
         "for row in json.load(open(\"out.json\")):\n"
         "    values = [\"nan\" if row[k] is None else float(row[k]).hex().replace(\"0x\", \"\")\n"
         "              for k in \"" +
         names +
         "\".split()]\n"
         "    print(\"\\t\".join([str(row[\"line\"])] + values + [row[\"phase\"] or \"\", "
         "row[\"problem\"] or \"\"]))'";
}

// state --input answers every line in order, in every format, a line with
// no state or none that can be read in its place with the reason, and each
// state with the library's numbers for that line's pair, cv and branch (to
// the text's four decimals in text); the summary counts and names the lines
// with none and those that cannot be read. Enough lines for two threads to
// share a batch: JSON's commas between rows must come out right wherever
// one thread's rows meet the other's.
TEST(CommandLineRun, StateInputAnswersEveryLineInEveryFormat) {
  const test::TempDir dir;
  // P before T in the header, which the model's pair takes the other way.
  std::vector<InputLine> lines = {
      state_line(",0.8,,0.95", 0.95, 0.8),
      state_line("liquid,0.6,,0.9", 0.9, 0.6, Branch::liquid),
      state_line(",0.6,,0.9", 0.9, 0.6),
      state_line(",0.5,,0.005", 0.005, 0.5),
      state_line("vapour,0.6,2.5,0.9", 0.9, 0.6, Branch::vapour, Fluid{2.5}),
      state_line("liquid,1,,0.9", 0.9, 1, Branch::liquid),
      bad_line("", "empty line"),
      bad_line(",0.5x,,0.9", "invalid P '0.5x'"),
      bad_line("gas,0.5,,0.9", "invalid branch 'gas': choose liquid, vapour or nothing"),
      bad_line(",0.5,,0.9,", "5 fields where the header names 4"),
      bad_line(R"(,0.5,,"0.9"\)", R"(invalid T '"0.9"\x5c')"),
      bad_line(",1e400,,0.9", "invalid P '1e400': out of the range of a double"),
      bad_line("0.9", "1 field where the header names 4"),
  };
  // Then states over the liquid, the vapour and the supercritical fluid,
  // and now and then none.
  for (int i = 0; i < 600; ++i) {
    const double T = i % 150 == 149 ? 0.001 : 0.3 + 0.0045 * i;
    const double P = 0.01 + 0.0083 * ((i * 37) % 600);
    char text[64];
    std::snprintf(text, sizeof text, ",%.17g,,%.17g", P, T);
    lines.push_back(state_line(text, T, P));
  }
  // A spreadsheet's byte order mark, line ends and empty last line.
  std::string input = "\xEF\xBB\xBF" + std::string("branch,P,cv,T\r\n");
  for (const InputLine& line : lines) input += line.text + "\r\n";
  std::ofstream(dir.path() / "rows.csv", std::ios::binary) << input << "\r\n\n";

  std::vector<std::string> no_state;
  std::vector<std::string> malformed;
  const std::vector<InputRowRead> expected = expected_input_rows(lines, no_state, malformed);
  ASSERT_EQ(malformed.size(), 7U);
  ASSERT_EQ(no_state.size(), 5U);
  const std::string count = std::to_string(lines.size());
  const std::string summary =
      "vdw-thermo: rows.csv: 7 of " + count + " lines malformed: " + lines_listed(malformed) +
      " (line 8: empty line)\n" + "vdw-thermo: no state on " + std::to_string(no_state.size()) +
      " of " + count + " lines: " + lines_listed(no_state) + "\n";

  const bool python = test::run_in(dir.path(), "command -v python3").exit_status == 0;
  const struct {
    const char* format;
    std::string script;
    std::vector<InputRowRead> (*read)(const std::string&);
    bool exact;
  } formats[] = {
      {"csv", "\"$VDW\" state --format csv --input rows.csv", input_rows_from_csv, true},
      {"json",
       "\"$VDW\" state --format json --input rows.csv >out.json; status=$?; " +
           python_reads_json_rows() + " && exit $status",
       input_rows_from_python, true},
      {"text", "\"$VDW\" state --input rows.csv", input_rows_from_text, false},
  };
  for (const auto& format : formats) {
    SCOPED_TRACE(format.format);
    if (format.read == input_rows_from_python && !python) continue;
    const test::ProgramRun run = test::run_in(dir.path(), format.script);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, summary);
    expect_rows(format.read(run.out), expected, format.exact);
  }
  if (!python) GTEST_SKIP() << "needs python3, to read the JSON";
}

// A read that fails ends the table as a table after the rows answered so
// far: valid JSON, its lines in order from the first, and the reason.
TEST(CommandLineRun, StateInputEndsItsTableWhenReadingFails) {
  const test::TempDir dir;
  if (test::run_in(dir.path(), "command -v strace && command -v python3").exit_status != 0) {
    GTEST_SKIP() << "needs strace, to fail a read, and python3, to read the JSON";
  }
  std::string rows = "T,P\n";
  for (int i = 0; i < 20000; ++i) rows += "0.9,0.5\n";  // 160 kB: three reads
  std::ofstream(dir.path() / "rows.csv") << rows;
  // Which read of the run is the second of rows.csv, whose descriptor the
  // trace shows as the path.
  const test::ProgramRun trace = test::run_in(
      dir.path(),
      "ASAN_OPTIONS=detect_leaks=0 strace -y -e trace=read -o trace \"$VDW\" state --input "
      "rows.csv >/dev/null && grep -n '^read(' trace | grep -m 2 'rows.csv>' | tail -1 | cut -d: "
      "-f1");
  ASSERT_EQ(trace.exit_status, 0) << trace.err;
  const int second = std::atoi(trace.out.c_str());
  ASSERT_GT(second, 1) << trace.out;
  const test::ProgramRun run = test::run_in(
      dir.path(), "ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -e inject=read:error=EIO:when=" +
                      std::to_string(second) +
                      " \"$VDW\" state --input rows.csv --format json >out.json; status=$?; "
                      "python3 -c 'import json; print(*(row[\"line\"] for row in "
                      "json.load(open(\"out.json\"))))' && exit $status");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vdw-thermo: cannot read rows.csv: Input/output error\n");
  std::istringstream lines(run.out);
  std::int64_t expected = 2;
  for (std::int64_t line = 0; lines >> line; ++expected) ASSERT_EQ(line, expected);
  // All that the first read held, and nothing after it.
  EXPECT_GT(expected, 1000);
  EXPECT_LT(expected, 20000);
}

// A table along an isotherm steps through P, along an isobar through T,
// with the state command's columns and the library's numbers; a row the
// model has no state for keeps its place, with the reason. Where the line
// crosses the saturation curve, the saturated vapour and liquid (x = 1 and
// 0) come between the rows either side of it, in the order the line meets
// them, or in place of a row that lies on it.
TEST(CommandLineRun, TableAlongAnIsothermOrAnIsobar) {
  const test::TempDir dir;
  // A row's stepped value, or a saturated phase (NaN, with its name).
  struct Row {
    double step;
    const char* saturated;
  };
  const Row vapour_then_liquid[] = {{NAN, "saturated vapour"}, {NAN, "saturated liquid"}};
  const Row liquid_then_vapour[] = {{NAN, "saturated liquid"}, {NAN, "saturated vapour"}};
  const struct {
    std::string arguments;
    Property fixed;
    double value;
    std::vector<Row> rows;
  } cases[] = {
      {"--isotherm 0.9 --from 0.5 --to 0.7 --step 0.1",
       Property::T,
       0.9,
       {{0.5, ""}, {0.6, ""}, vapour_then_liquid[0], vapour_then_liquid[1], {0.7, ""}}},
      {"--isobar 0.5 --from 0.8 --to 1.2 --step 0.2",
       Property::P,
       0.5,
       {{0.8, ""}, liquid_then_vapour[0], liquid_then_vapour[1], {1.0, ""}, {1.2, ""}}},
      // Within one side of the curve, from either side, and above the
      // critical point, no saturated rows.
      {"--isobar 0.5 --from 0.01 --to 0.01", Property::P, 0.5, {{0.01, ""}}},
      {"--isotherm 0.9 --from 0.7 --to 0.8", Property::T, 0.9, {{0.7, ""}, {0.8, ""}}},
      {"--isotherm 1.2 --from 0.5 --to 1.5 --step 0.5",
       Property::T,
       1.2,
       {{0.5, ""}, {1.0, ""}, {1.5, ""}}},
      // A row on the saturation pressure itself, which (T, P) leaves open.
      {"--isotherm 0.5 --from 0.027788695043210274 --to 0.027788695043210274",
       Property::T,
       0.5,
       {vapour_then_liquid[0], vapour_then_liquid[1]}},
  };
  EXPECT_EQ(states_from(kFluid, Property::T, 0.5, Property::P, 0.027788695043210274).problem.reason,
            NoState::on_saturation_line);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const test::ProgramRun run =
        test::run_in(dir.path(), "\"$VDW\" table --format csv " + c.arguments);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const auto rows = csv_rows(run.out);
    ASSERT_EQ(rows.size(), c.rows.size());
    const Property stepped = c.fixed == Property::T ? Property::P : Property::T;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      EXPECT_EQ(rows[r].at("problem"), "");
      if (*c.rows[r].saturated == '\0') {
        const States states = states_from(kFluid, c.fixed, c.value, stepped, c.rows[r].step);
        ASSERT_EQ(states.count, 1);
        for (const StateField& field : STATE_FIELDS) {
          EXPECT_TRUE(same_number(number_in(rows[r], field.name), states.states[0].*field.value))
              << field.name;
        }
        continue;
      }
      // The end of the two-phase region on the line: the model's state
      // there, x = 0 or 1, whose T, P and volume are the saturation
      // curve's.
      const bool vapour = std::string_view(c.rows[r].saturated) == "saturated vapour";
      EXPECT_EQ(rows[r].at("phase"), c.rows[r].saturated);
      const State end = state_from(kFluid, c.fixed, c.value, Property::x, vapour ? 1 : 0).state;
      for (const StateField& field : STATE_FIELDS) {
        EXPECT_TRUE(same_number(number_in(rows[r], field.name), end.*field.value)) << field.name;
      }
      const Saturation sat = c.fixed == Property::T ? saturation_at_temperature(c.value)
                                                    : saturation_at_pressure(c.value);
      EXPECT_EQ(number_in(rows[r], "T"), sat.T);
      EXPECT_EQ(number_in(rows[r], "P"), sat.P);
      EXPECT_NEAR(number_in(rows[r], "V"), vapour ? sat.Vg : sat.Vf, 1e-14);
    }
  }
  const test::ProgramRun none =
      test::run_in(dir.path(), "\"$VDW\" table --format csv --isobar 2e-146 --from 0.5 --to 0.5");
  EXPECT_EQ(none.exit_status, 2);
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

// The messages each status is documented with: in docs/cli.md the code spans
// of the last column of its table's rows, in the manual page the lines of
// the examples under the status; `<...>` stands for what varies.
using Documented = std::map<int, std::vector<std::string>>;

Documented documented_in_guide(const std::string& guide) {
  Documented documented;
  const std::size_t start = guide.find("\n## Exit status\n");
  EXPECT_NE(start, std::string::npos) << "docs/cli.md has no section 'Exit status'";
  std::istringstream section(guide.substr(start, guide.find("\n## ", start + 1) - start));
  const std::regex row(R"(^\| ([0-9]) \|.*\| ([^|]*) \|$)");
  const std::regex span("`([^`]+)`");
  for (std::string line; std::getline(section, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, row)) continue;
    const std::string messages = match[2];
    std::vector<std::string>& status = documented[std::stoi(match[1])];
    for (auto it = std::sregex_iterator(messages.begin(), messages.end(), span);
         it != std::sregex_iterator(); ++it) {
      status.push_back((*it)[1]);
    }
  }
  return documented;
}

Documented documented_in_manual_page(std::string page) {
  Documented documented;
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  const std::size_t start = page.find("\n.SH EXIT STATUS\n");
  EXPECT_NE(start, std::string::npos) << "the manual page has no EXIT STATUS";
  const std::string section = page.substr(start, page.find("\n.SH ", start + 1) - start);
  const std::regex status(R"(\n\.TP\n\.B ([0-9])\n([^]*?)(?=\n\.TP\n|$))");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), status);
       it != std::sregex_iterator(); ++it) {
    std::vector<std::string>& messages = documented[std::stoi((*it)[1])];
    const std::string text = (*it)[2];
    const std::size_t from = text.find(".EX\n");
    if (from == std::string::npos) continue;
    std::istringstream lines(text.substr(from + 4, text.find("\n.EE") - from - 4));
    for (std::string line; std::getline(lines, line);) messages.push_back(line);
  }
  return documented;
}

// Whether `line` is what the documented `message` says, whatever fills its
// `<...>`.
bool reads_as(const std::string& line, const std::string& message) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  std::string pattern = std::regex_replace(message, special, R"(\$&)");
  pattern = std::regex_replace(pattern, std::regex("<[^>]*>"), ".*");
  return std::regex_match(line, std::regex(pattern));
}

// Each line said with a status reads as one of the messages documented for
// that status, and each message documented is said.
void expect_documented(const Documented& documented,
                       const std::vector<std::pair<int, std::string>>& said) {
  std::set<std::string> unused;
  for (const auto& [status, messages] : documented) {
    for (const std::string& message : messages) unused.insert(std::to_string(status) + message);
  }
  for (const auto& [status, line] : said) {
    const auto messages = documented.find(status);
    bool found = false;
    if (messages != documented.end()) {
      for (const std::string& message : messages->second) {
        if (!reads_as(line, message)) continue;
        found = true;
        unused.erase(std::to_string(status) + message);
      }
    }
    EXPECT_TRUE(found) << "status " << status << " undocumented with: " << line;
  }
  for (const int status : {0, 1, 2}) EXPECT_TRUE(documented.contains(status)) << status;
  for (const std::string& message : unused) {
    ADD_FAILURE() << "documented, but no run says it: status " << message;
  }
}

// Every status the program ends with is documented, in docs/cli.md and in
// the manual page, with each message it writes on standard error; and each
// message documented comes from one of these runs, so that neither the
// program nor its documents hold a status the other lacks.
TEST(CommandLineRun, ExitStatusesAndMessagesAreTheDocumentedOnes) {
  const std::string source = std::string(VDW_GOLDEN_DIR) + "/../..";
  const std::map<std::string, Documented> documents = {
      {"docs/cli.md", documented_in_guide(test::read_file(source + "/docs/cli.md"))},
      {"the manual page",
       documented_in_manual_page(test::read_file(source + "/man/vdw-thermo.1.in"))},
  };
  const test::TempDir dir;
  const struct {
    const char* command;
    int status;
  } runs[] = {
      {"\"$VDW\" table --to 0.6 >/dev/null", 0},
      {"mkdir -p folder && \"$VDW\" chart -o folder", 1},
      {"\"$VDW\" table >/dev/full", 1},
      {"\"$VDW\" state --input missing.csv", 1},
      {R"(printf 'T,P\n0.9,x\n0.005,0.5\n' | "$VDW" state --input - >/dev/null)", 1},
      {"\"$VDW\" --frobnicate", 2},
      {"\"$VDW\" state --branch gas T=0.9 P=0.5", 2},
      {R"(printf 'T,Q\n' | "$VDW" state --input -)", 2},
      {"\"$VDW\" state T=0.9 V=0.2", 2},
  };
  // What a run out of memory writes, which RunningOutOfMemoryIsAMessage
  // holds it to.
  std::vector<std::pair<int, std::string>> said = {
      {1, "vdw-thermo: cannot finish: Cannot allocate memory"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.command);
    const test::ProgramRun ran = test::run_in(dir.path(), run.command);
    EXPECT_EQ(ran.exit_status, run.status) << ran.err;
    std::istringstream err(ran.err);
    for (std::string line; std::getline(err, line);) said.emplace_back(run.status, line);
    if (run.status != 0) {
      EXPECT_FALSE(ran.err.empty());
    }
  }
  for (const auto& [name, documented] : documents) {
    SCOPED_TRACE(name);
    expect_documented(documented, said);
  }
}

}  // namespace
}  // namespace vdw
