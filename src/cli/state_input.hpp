// States by the thousand: `state --input`, a CSV file whose header names two
// properties of a pair (and, if it likes, a cv and a branch column), one
// state asked for on each line after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "report/saturation_table.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"

namespace vdw::cli {

// The longest line read, in bytes without its line end: room for four
// numbers in the longest exact decimal form a double has (767 significant
// digits). A longer line is a line with a problem, and never held whole.
inline constexpr std::size_t kLongestInputLine = 4096;

// Line numbers, counted, and the first ten of them kept.
struct LineList {
  std::int64_t count = 0;
  std::vector<std::int64_t> first;

  void add(std::int64_t line);
  // Counts `later`'s lines after these.
  void append(const LineList& later);
  // "line 3" or "lines 3, 5, 6", with ", ..." where more were counted.
  [[nodiscard]] std::string listed() const;
};

// What a run of `state --input` did.
struct InputRun {
  // What is wrong with a header that names no usable pair (naming line 1):
  // then nothing was written.
  std::string header_error;
  int read_error = 0;           // the errno of a read that failed; the lines before it are answered
  int write_error = 0;          // the errno of the first write that failed; reading stopped there
  std::int64_t lines = 0;       // after the header, the empty lines at the end left out
  LineList no_state;            // lines whose pair gives no state
  LineList malformed;           // lines that hold no pair: an empty or long line, a wrong field
  std::string first_malformed;  // "line 3: invalid P '0.5x'"
};

// Reads `in` and writes to `out` a table of states with the line and problem
// columns (report/state_report.hpp): the header first, then one row per
// state in the order of the lines (a pair with several states gives several
// rows with the same line number), a line with no state, or none that can be
// read, in its place with empty numbers and the reason. Each field is a
// number in the command line's notation ("liquid", "vapour" or nothing under
// branch; an empty cv is `cv`, an empty branch `branch`). A UTF-8 byte order
// mark before the header, a carriage return before each line end, and empty
// lines at the end are allowed. Enthalpies and entropies from the program's
// datum.
//
// Lines are read, answered and written a batch at a time, and the batch is
// answered as soon as the input pauses (a pipe whose writer waits for the
// answers): memory stays bounded by the longest line and the batch, whatever
// the input's size. Written rows stay written: a failed read or write ends
// the table as a table (JSON's closing bracket included) after the rows
// answered so far.
InputRun answer_state_input(std::FILE* in, std::FILE* out, double cv, Branch branch,
                            TableFormat format);

}  // namespace vdw::cli
