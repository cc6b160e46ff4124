// The table of saturation states.
#pragma once

#include <cstdio>

#include "report/even_steps.hpp"

namespace vdw {

// Prints the banner, the column header and one row per reduced temperature
// from 0.50 to 1.00 in steps of 0.01 to `out`. On its first row it fixes
// h_ref and s_ref, so that the saturated liquid at T = 0.5 has zero enthalpy
// and entropy; everything printed later is measured from that state.
void print_saturation_table(std::FILE* out = stdout);

// Sets h_ref and s_ref to the values that print_saturation_table's first row
// gives them, bit for bit, without printing anything: what the chart needs
// when it is written without the table.
void fix_table_reference();

// Sets h_ref and s_ref so that the saturated liquid at T = 0.5, as the
// precise solver finds it, has zero enthalpy and entropy: the program's
// reference wherever it does not reproduce the bare table's digits.
void fix_program_reference();

enum class TableFormat {
  text,  // as print_saturation_table lays it out
  csv,   // a header row, then every number in its shortest exact form
  json,  // an array of objects, the same names and numbers
};

// What the rows step through: the temperature, or the saturation pressure.
enum class TableVariable { temperature, pressure };

// Writes the saturation state at each value of `steps` (temperatures or
// pressures, all in the precise solver's domain) to `out`, from
// saturation_at_temperature or saturation_at_pressure, measured from
// fix_program_reference. The first column holds the stepped quantity. The
// text form keeps the bare table's layout, with as many decimals in the first
// column as the rows need, tiny and huge magnitudes in exponent form and
// values that round to zero without a sign. Returns 0, or the errno of the
// first write that failed.
int write_saturation_table(std::FILE* out, const EvenSteps& steps, TableVariable by,
                           TableFormat format);

}  // namespace vdw
