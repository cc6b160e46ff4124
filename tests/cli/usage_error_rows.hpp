// The command lines that the program refuses as usage errors, each with the
// command whose usage it breaks ("" for the program's own options) and the
// reason given. The parser's test reads them in-process; the program's test
// runs them as a user does, where each must also end with status 2, the
// pointer to --help, nothing on standard output and no file touched.
#pragma once

#include <string>
#include <vector>

namespace vdw::test {

struct UsageErrorRow {
  std::vector<std::string> words;  // after the program's name
  std::string command;
  std::string reason;
};

inline const std::vector<UsageErrorRow>& usage_error_rows() {
  static const std::vector<UsageErrorRow> rows = {
      {{"table", "--step=-2e189", "--step", "0.27"},
       "table",
       "invalid step '-2e189': it must be positive"},
      {{"table", "--from", "0.001", "--from", "0.6"},
       "table",
       "invalid temperature '0.001': the table starts at T = 0.01"},
      {{"table", "--by", "volume", "--by", "pressure"},
       "table",
       "invalid variable 'volume': choose temperature or pressure"},
      {{"table", "--isotherm", "0.9", "--isobar", "0.5"},
       "table",
       "give one of --by, --isotherm and --isobar"},
      {{"table", "--isotherm", "0.9", "--to", "2e6"},
       "table",
       "invalid pressure '2e6': the model's states end at P = 1e6"},
      {{"table", "--isobar", "0"}, "table", "invalid pressure '0': it must be positive"},
      {{"state", "--branch", "gas", "T=0.9", "P=0.6"},
       "state",
       "invalid branch 'gas': choose liquid or vapour"},
      {{"state", "--branch", "liquid", "P=0.5", "h=2"},
       "state",
       "no branch for P and h: --branch takes T with P, V, u, h or s, and P with V"},
      {{"state", "T=0.9", "x=1e-400"}, "state", "number '1e-400' in 'x=1e-400' is out of range"},
      {{"state", "--format", "xml", "--format", "csv", "T=0.9", "P=0.5"},
       "state",
       "invalid format 'xml': choose text, csv or json"},
      {{"state", "--input", "rows.csv", "T=0.9"},
       "state",
       "extra operand 'T=0.9': --input gives the states"},
      {{"state", "--input", ""}, "state", "the input file name is empty"},
      {{"chart", "--isentropes", "3"},
       "chart",
       "--isentropes are drawn on the ph diagram, not on hs"},
      {{"chart", "--diagram", "pt", "--isobars", "0.5"},
       "chart",
       "--isobars are drawn on the hs or ts or ph or pv diagram, not on pt"},
      {{"chart", "--diagram", "pt", "--isochores", "0.3"},
       "chart",
       "invalid volume '0.3': it must exceed 1/3"},
      {{"chart", "--isobars", "x", "--isobars", "0.2"}, "chart", "invalid pressure 'x'"},
      {{"chart", "--diagram", "xy", "--diagram", "ts"},
       "chart",
       "invalid diagram 'xy': choose hs, ts, ph, pv, pt or zp"},
      {{"chart", "-o", "", "-o", "a.csv"}, "chart", "the output file name is empty"},
  };
  return rows;
}

}  // namespace vdw::test
