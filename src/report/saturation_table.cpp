#include "report/saturation_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "report/bare_model.hpp"
#include "report/number_format.hpp"
#include "report/text_output.hpp"
#include "vdw/model/properties.hpp"
#include "vdw/model/saturation.hpp"
#include "vdw/model/state.hpp"

namespace vdw {

namespace {

constexpr const char* kBanner =
    "van der Waals Equation of State\n"
    "saturation properties\n";

// One row of the table: the saturation state at T and its properties.
struct SaturationRow {
  double T, P, Vf, Vg, Zg, hf, hg, sf, sg;
};

// A row of the bare table, measured from `offsets`.
SaturationRow bare_row(double T, const bare::Offsets& offsets) {
  SaturationRow row{};
  row.T = T;
  bare::saturation_state(T, row.P, row.Vf, row.Vg);
  row.Zg = ((ZC * row.P) * row.Vg) / T;
  row.hf = bare::enthalpy(offsets, T, row.Vf);
  row.hg = bare::enthalpy(offsets, T, row.Vg);
  row.sf = bare::entropy(offsets, T, row.Vf);
  row.sg = bare::entropy(offsets, T, row.Vg);
  return row;
}

// A row from the precise solver, with the enthalpies and entropies of the
// model's states, which keep their digits in a cold liquid.
SaturationRow precise_row(const Fluid& fluid, const Saturation& saturation) {
  const double T = saturation.T;
  const State liquid = state_from_TV(fluid, T, saturation.Vf).state;
  const State vapour = state_from_TV(fluid, T, saturation.Vg).state;
  return {T,
          saturation.P,
          saturation.Vf,
          saturation.Vg,
          ((ZC * saturation.P) * saturation.Vg) / T,
          liquid.h,
          vapour.h,
          liquid.s,
          vapour.s};
}

// "Trs   Prs ...", with the first gap widened as the first column is for more
// decimals. The first two labels change places in a table by pressure.
void append_text_header(std::string& out, int first_decimals, TableVariable by) {
  out += by == TableVariable::temperature ? "Trs " : "Prs ";
  out.append(static_cast<std::size_t>(first_decimals), ' ');
  out += by == TableVariable::temperature ? "Prs" : "Trs";
  out += "    Vrf     Vrg     Zg    Hrf    Hrg    Srf   Srg\n";
}

// printf's "%4.2lf %6.4lf %6.4lf %7.4lf %6.4lf %6.4lf %6.4lf %6.4lf %6.4lf\n".
void append_bare_row(std::string& out, const SaturationRow& row) {
  append_fixed(out, row.T, 4, 2);
  const struct {
    double value;
    int width;
  } fields[] = {{row.P, 6},  {row.Vf, 6}, {row.Vg, 7}, {row.Zg, 6},
                {row.hf, 6}, {row.hg, 6}, {row.sf, 6}, {row.sg, 6}};
  for (const auto& field : fields) {
    out += ' ';
    append_fixed(out, field.value, field.width, 4);
  }
  out += '\n';
}

// The bare table's layout for any row: the first column with as many
// decimals as the rows need, magnitudes beyond four decimals' reach in
// exponent form, enthalpies and entropies that round to zero without a sign.
void append_text_row(std::string& out, const SaturationRow& row, int first_decimals,
                     TableVariable by) {
  const bool by_T = by == TableVariable::temperature;
  append_fixed(out, by_T ? row.T : row.P, first_decimals + 2, first_decimals);
  out += ' ';
  append_magnitude(out, by_T ? row.P : row.T, 6);
  const struct {
    double value;
    int width;
  } magnitudes[] = {{row.Vf, 6}, {row.Vg, 7}, {row.Zg, 6}};
  for (const auto& field : magnitudes) {
    out += ' ';
    append_magnitude(out, field.value, field.width);
  }
  for (const double value : {row.hf, row.hg, row.sf, row.sg}) {
    out += ' ';
    append_unsigned_zero(out, value, 6, 4);
  }
  out += '\n';
}

constexpr const char* kNames[] = {"T", "P", "Vf", "Vg", "Zg", "hf", "hg", "sf", "sg"};

// The row's numbers in the order of kNames, with T and P swapped in a table by pressure.
void values_of(const SaturationRow& row, TableVariable by, double (&values)[9]) {
  const bool by_T = by == TableVariable::temperature;
  const double in_order[] = {by_T ? row.T : row.P,
                             by_T ? row.P : row.T,
                             row.Vf,
                             row.Vg,
                             row.Zg,
                             row.hf,
                             row.hg,
                             row.sf,
                             row.sg};
  std::copy(std::begin(in_order), std::end(in_order), values);
}

void append_csv_row(std::string& out, const SaturationRow& row, TableVariable by) {
  double values[9];
  values_of(row, by, values);
  for (std::size_t i = 0; i < std::size(values); ++i) {
    if (i > 0) out += ',';
    append_shortest(out, values[i]);
  }
  out += '\n';
}

void append_json_row(std::string& out, const SaturationRow& row, TableVariable by, bool first) {
  double values[9];
  values_of(row, by, values);
  const bool by_T = by == TableVariable::temperature;
  out += first ? "  {" : ",\n  {";
  for (std::size_t i = 0; i < std::size(values); ++i) {
    if (i > 0) out += ", ";
    out += '"';
    out += i < 2 && !by_T ? kNames[1 - i] : kNames[i];
    out += "\": ";
    append_shortest(out, values[i]);
  }
  out += '}';
}

// Writes what `text` holds to `out` and empties it; returns 0 or an errno.
int flush_to(std::FILE* out, std::string& text) {
  const int error = write_text(out, text);
  text.clear();
  return error;
}

}  // namespace

std::string bare_saturation_table() {
  // Formatted whole, and written by the caller with one call: the stream then
  // does no work per number.
  std::string text = kBanner;
  append_text_header(text, 2, TableVariable::temperature);
  text.reserve(4096);  // the whole table, about 3.3 kB: the string never moves

  // T is accumulated, not recomputed from a row count: the last row then has
  // T = 1.0000000000000004, which the search reports as the critical point.
  bare::Offsets offsets;
  bool first = true;
  for (double T = 0.5; T < 1.001; T = T + 0.01) {
    SaturationRow row = bare_row(T, offsets);
    // The offsets are zero on the first row only; there they become the
    // negated liquid values (bare::table_offsets), and the row is shifted
    // by hand to match.
    if (first) {
      first = false;
      offsets.h = -row.hf;
      offsets.s = -row.sf;
      row.hf = row.hf + offsets.h;
      row.hg = offsets.h + row.hg;
      row.sf = row.sf + offsets.s;
      row.sg = row.sg + offsets.s;
    }
    append_bare_row(text, row);
  }
  return text;
}

Fluid measured_from_datum(const Fluid& fluid) {
  return with_reference(fluid, 0.5, saturation_at_temperature(0.5).Vf).value_or(fluid);
}

int write_saturation_table(std::FILE* out, const Fluid& fluid, const EvenSteps& steps,
                           TableVariable by, TableFormat format) {
  const int first_decimals = decimals_to_show(steps, 2);
  constexpr std::size_t kChunk = 1 << 16;
  std::string text;
  text.reserve(kChunk + 1024);

  switch (format) {
    case TableFormat::text:
      text += kBanner;
      append_text_header(text, first_decimals, by);
      break;
    case TableFormat::csv:
      text += by == TableVariable::temperature ? "T,P" : "P,T";
      text += ",Vf,Vg,Zg,hf,hg,sf,sg\n";
      break;
    case TableFormat::json:
      text += "[\n";
      break;
  }
  for (std::int64_t i = 0; i < steps.count; ++i) {
    const double value = step_value(steps, i);
    const SaturationRow row =
        precise_row(fluid, by == TableVariable::temperature ? saturation_at_temperature(value)
                                                            : saturation_at_pressure(value));
    switch (format) {
      case TableFormat::text:
        append_text_row(text, row, first_decimals, by);
        break;
      case TableFormat::csv:
        append_csv_row(text, row, by);
        break;
      case TableFormat::json:
        append_json_row(text, row, by, i == 0);
        break;
    }
    // Written in pieces: ten million rows would not fit in memory whole.
    if (text.size() >= kChunk) {
      if (const int error = flush_to(out, text); error != 0) return error;
    }
  }
  if (format == TableFormat::json) text += "\n]\n";
  return flush_to(out, text);
}

}  // namespace vdw
