// The table of saturation states.
#pragma once

#include <cstdio>
#include <string>

#include "report/even_steps.hpp"
#include "vdw/model/fluid.hpp"

namespace vdw {

// The bare run's table: the banner, the column header and one row per reduced
// temperature from 0.50 to 1.00 in steps of 0.01, from the fixed-step search
// (report/bare_model.hpp). Its first row fixes the offsets that the rest of
// it, and the bare run's chart, are measured from: those of
// bare::table_offsets, so that the saturated liquid at T = 0.5 has zero
// enthalpy and entropy.
std::string bare_saturation_table();

enum class TableFormat {
  text,  // as the bare table lays it out
  csv,   // a header row, then every number in its shortest exact form
  json,  // an array of objects, the same names and numbers
};

// What the rows step through: the temperature, or the saturation pressure.
enum class TableVariable { temperature, pressure };

// Writes the saturation state at each value of `steps` (temperatures or
// pressures, all in the precise solver's domain) to `out`, from
// saturation_at_temperature or saturation_at_pressure, with the enthalpies
// and entropies of `fluid`. The first column holds the stepped quantity. The
// text form keeps the bare table's layout, with as many decimals in the first
// column as the rows need, tiny and huge magnitudes in exponent form and
// values that round to zero without a sign. Written in pieces as it goes, so
// that ten million rows need no more memory than ten. Returns 0, or the errno
// of the first write that failed.
int write_saturation_table(std::FILE* out, const Fluid& fluid, const EvenSteps& steps,
                           TableVariable by, TableFormat format);

}  // namespace vdw
