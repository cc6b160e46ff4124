// States of the fluid, as the state command prints them and as rows of a
// table of states (along an isotherm or an isobar, or one per input line).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "report/saturation_table.hpp"
#include "vdw/model/fluid.hpp"
#include "vdw/model/pairs.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

// The states a pair gave, every property of each: in text one "name value
// unit" line each, numbers to four decimals (tiny and huge ones in exponent
// form), "-" where a property has no value; in CSV a header row
// "T,P,...,x,phase" and one row per state, every number in its shortest
// exact form and an empty field for no value; in JSON an object per state,
// null for no value, and an array of them where there are several. An
// infinite value (cp, kappa_T and alpha_P at the critical point and on the
// spinodals) is "inf" in text and CSV, and the string "Infinity" in JSON,
// which has no number for it. A
// two-phase state is followed by its saturated liquid and vapour (of
// `fluid`): in text as blocks of their own, in CSV as rows whose phase is
// "saturated liquid" and "saturated vapour", in JSON as the objects
// "saturated_liquid" and "saturated_vapour" within its own.
std::string states_text(const Fluid& fluid, std::span<const State> states, TableFormat format);

// The layout of a table of states: which columns come before and after the
// properties.
struct StateTable {
  TableFormat format;
  bool line_column;     // "line" first: the input line a row answers
  bool problem_column;  // "problem" last: why a row has no state
};

// The header: in text the names right-aligned over their columns, in CSV
// the names, in JSON the opening bracket.
void append_state_table_header(std::string& out, const StateTable& table);

// One row: `state` where `problem` is empty, else empty numbers and the
// problem. `first` tells the first row of a JSON array. `phase`, where it is
// not empty, takes the place of the state's phase name ("saturated
// liquid").
void append_state_table_row(std::string& out, const StateTable& table, std::int64_t line,
                            const State& state, std::string_view problem, bool first,
                            std::string_view phase = {});

// What ends the table: the closing bracket in JSON, nothing elsewhere.
void append_state_table_end(std::string& out, const StateTable& table);

}  // namespace vdw
