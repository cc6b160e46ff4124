// The table of saturation states.
#pragma once

#include <cstdint>
#include <cstdio>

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

// The values from, from + step, ... up to `to`, each computed from its index
// (never accumulated). Where `from` and `step` are decimals of at most 15
// places, as a user types them, each value is the double nearest its exact
// decimal (0.57, not 0.5700000000000001); the last one is `to` where the
// steps reach it to within rounding.
struct EvenSteps {
  std::int64_t count;  // at least 1
  // The exact form: value i is (first_units + i * step_units) / 10^decimals.
  int decimals;  // -1 where from or step has more than 15 decimal places
  std::int64_t first_units;
  std::int64_t step_units;
  double from;
  double step;
  double to;
};

// How many values from, from + step, ... do not pass `to`, as a double, since
// a tiny step gives more than any integer holds. For from <= to and step > 0.
double even_step_count(double from, double to, double step);

// The steps from `from` to `to`, for from <= to, step > 0 and an
// even_step_count that an int64_t holds.
EvenSteps even_steps(double from, double to, double step);

// The i-th value, 0 <= i < count.
double step_value(const EvenSteps& steps, std::int64_t i);

enum class TableFormat {
  text,  // as print_saturation_table lays it out
  csv,   // a header row, then every number in its shortest exact form
  json,  // an array of objects, the same names and numbers
};

// Writes the saturation state at each temperature of `temperatures` (all in
// the precise solver's domain) to `out`, from saturation_at_temperature and
// measured from fix_program_reference. The text form shows as many decimals
// of T as the temperatures need (at least two), and values that round to
// zero without a sign. Returns 0, or the errno of the first write that failed.
int write_saturation_table(std::FILE* out, const EvenSteps& temperatures, TableFormat format);

}  // namespace vdw
