// States by the thousand: `state --input`, a CSV file whose header names two
// properties of a pair (and, if it likes, a cv and a branch column), one
// state asked for on each line after it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/saturation_table.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"

namespace vdw::cli {

// One line of the input, read.
struct InputRow {
  std::int64_t line;  // counted from 1, the header's
  double a, b;        // the values of the pair's first and second property
  double cv;
  Branch branch;
};

// The input, read in full before a state is computed: a malformed line
// writes nothing.
struct StateInput {
  Property first, second;  // in the order of the model's pair
  std::vector<InputRow> rows;
};

// Reads `text`: the header, then one line per state, each field a number in
// the command line's notation ("liquid", "vapour" or nothing under branch;
// an empty cv is `cv`, an empty branch `branch`). A final newline, and a
// carriage return before each, are allowed. Returns the rows, or what is
// wrong with the first line that is wrong, naming it.
std::variant<StateInput, std::string> read_state_input(std::string_view text, double cv,
                                                       Branch branch);

// What writing the states did.
struct InputRun {
  int error;                                 // 0, or the errno of the first failed write
  std::int64_t failures;                     // rows with no state
  std::vector<std::int64_t> first_failures;  // the line numbers of the first ten
};

// Writes the states of `input` to `out` as a table of states with the line
// and problem columns (report/state_report.hpp), one row per state in the
// order of the lines (a pair with several states gives several rows with
// the same line number); a line with no state keeps its row, with the
// reason. Enthalpies and entropies from the program's datum.
InputRun write_input_states(std::FILE* out, const StateInput& input, TableFormat format);

}  // namespace vdw::cli
