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
      {{"--frobnicate"}, "", "unrecognized option '--frobnicate'"},
      {{"--frob=1"}, "", "unrecognized option '--frob=1'"},
      {{"-o", "other.csv"}, "", "invalid option -- 'o'"},
      {{"--help=yes"}, "", "option '--help' doesn't allow an argument"},
      {{"extra1", "extra2"}, "", "unrecognized command 'extra1'"},
      {{"table", "-x"}, "table", "invalid option -- 'x'"},
      {{"table", "--to=0.8", "-xh"}, "table", "invalid option -- 'x'"},
      {{"table", "--from"}, "table", "option '--from' requires an argument"},
      {{"table", "--f", "0.6"},
       "table",
       "option '--f' is ambiguous; possibilities: '--from' '--format'"},
      {{"table", "0.6"}, "table", "extra operand '0.6'"},
      {{"table", "--from", "0.6x"}, "table", "invalid temperature '0.6x'"},
      {{"table", "--from", "nan"}, "table", "invalid temperature 'nan'"},
      {{"table", "--to", "inf"}, "table", "invalid temperature 'inf'"},
      {{"table", "--to", "1e400"}, "table", "invalid temperature '1e400'"},
      {{"table", "--from", " 0.6"}, "table", "invalid temperature ' 0.6'"},
      {{"table", "--from", "0.009"},
       "table",
       "invalid temperature '0.009': the table starts at T = 0.01"},
      {{"table", "--by", "pressure", "--from", "0"},
       "table",
       "invalid pressure '0': the table starts at P = 7.17e-146, the saturation pressure at T = "
       "0.01"},
      {{"table", "--by", "pressure", "--to", "1.5"},
       "table",
       "invalid pressure '1.5': above 1, the critical point"},
      {{"table", "--by", "volume"},
       "table",
       "invalid variable 'volume': choose temperature or pressure"},
      {{"table", "--to", "1.01"},
       "table",
       "invalid temperature '1.01': above 1, the critical point"},
      {{"table", "--from", "0.9", "--to", "0.8"}, "table", "--from 0.9 lies above --to 0.8"},
      {{"table", "--step", "0"}, "table", "invalid step '0': it must be positive"},
      {{"table", "--step", "-0.01"}, "table", "invalid step '-0.01': it must be positive"},
      {{"table", "--step", "1e-8"}, "table", "invalid step '1e-8': more than 10000000 rows"},
      {{"table", "--from", "0.9", "--step", "1e-8"},
       "table",
       "invalid step '1e-8': more than 10000000 rows"},
      // One row past ten million.
      {{"table", "--from", "0.01", "--to", "0.51", "--step", "5e-8"},
       "table",
       "invalid step '5e-8': more than 10000000 rows"},
      {{"table", "--format", "xml"}, "table", "invalid format 'xml': choose text, csv or json"},
      {{"state", "T=0.9"},
       "state",
       "missing operand: give two of T, P, V, h, s and x, as in T=0.9 P=0.5"},
      {{"state", "T=0.9", "P=0.5", "x=1"}, "state", "extra operand 'x=1'"},
      {{"state", "T=0.9", "T=0.8"}, "state", "T is given twice"},
      {{"state", "t=0.9", "P=0.5"},
       "state",
       "unknown property 't' in 't=0.9': choose T, P, V, h, s or x"},
      {{"state", "Temp=0.9", "P=0.5"},
       "state",
       "unknown property 'Temp' in 'Temp=0.9': choose T, P, V, h, s or x"},
      {{"state", "T0.9", "P=0.5"},
       "state",
       "invalid property 'T0.9': write it as NAME=VALUE, as in T=0.9"},
      {{"state", "T=0.9x", "P=0.5"}, "state", "invalid number '0.9x' in 'T=0.9x'"},
      {{"state", "T=", "P=0.5"}, "state", "invalid number '' in 'T='"},
      {{"state", "T=nan", "P=0.5"}, "state", "invalid number 'nan' in 'T=nan'"},
      {{"state", "T=0.9", "h=2"},
       "state",
       "no state from T and h: give T with P, V or x; P with x, h or s; or h with s"},
      {{"state", "--format=xml", "T=0.9", "P=0.5"},
       "state",
       "invalid format 'xml': choose text, csv or json"},
      {{"chart", "-o"}, "chart", "option requires an argument -- 'o'"},
      {{"chart", "-o", ""}, "chart", "the output file name is empty"},
      {{"chart", "a.csv"}, "chart", "extra operand 'a.csv'"},
      {{"chart", "--iso", "1"},
       "chart",
       "option '--iso' is ambiguous; possibilities: '--isotherms' '--isobars'"},
      {{"chart", "--diagram"}, "chart", "option '--diagram' requires an argument"},
      {{"chart", "--diagram", "xy"}, "chart", "invalid diagram 'xy': choose hs, ts, ph or pv"},
      {{"chart", "--diagram", "ts", "--qualities", "0.5,2", "-o", "Mollier.csv"},
       "chart",
       "invalid quality '2' in '0.5,2': it must lie between 0 and 1"},
      {{"chart", "--diagram", "ts", "-o", ""}, "chart", "the output file name is empty"},
      {{"chart", "--isobars", "0.1,,x"}, "chart", "invalid pressure '' in '0.1,,x'"},
      {{"chart", "--isobars=0.1,"}, "chart", "invalid pressure '' in '0.1,'"},
      {{"chart", "--isobars", "-0.5", "-o", "Mollier.csv"},
       "chart",
       "invalid pressure '-0.5': it must be positive"},
      {{"chart", "--isobars", "0.1,0"},
       "chart",
       "invalid pressure '0' in '0.1,0': it must be positive"},
      {{"chart", "--isobars", "7e-146"},
       "chart",
       "invalid pressure '7e-146': the model's states start at P = 7.17e-146, the saturation "
       "pressure at T = 0.01"},
      {{"chart", "--isobars", "0.1,2e6"},
       "chart",
       "invalid pressure '2e6' in '0.1,2e6': the model's states end at P = 1e6"},
      {{"chart", "--isotherms", "0.009"},
       "chart",
       "invalid temperature '0.009': the model's states start at T = 0.01"},
      {{"chart", "--isotherms", "0.5,1.0000001e6"},
       "chart",
       "invalid temperature '1.0000001e6' in '0.5,1.0000001e6': the model's states end at T = 1e6"},
      {{"chart", "--isotherms", "0.5,nan"}, "chart", "invalid temperature 'nan' in '0.5,nan'"},
      {{"chart", "--isotherms", " 0.6"}, "chart", "invalid temperature ' 0.6'"},
      {{"chart", "--qualities", "0.5,1.5"},
       "chart",
       "invalid quality '1.5' in '0.5,1.5': it must lie between 0 and 1"},
      {{"chart", "--qualities", "-1e-300"},
       "chart",
       "invalid quality '-1e-300': it must lie between 0 and 1"},
      // One sign only.
      {{"chart", "--qualities", "+-0"}, "chart", "invalid quality '+-0'"},
      {{"chart", "--qualities="},
       "chart",
       "empty list for --qualities: give values separated by commas, as in 0.1,0.5,0.9"},
  };
  return rows;
}

}  // namespace vdw::test
