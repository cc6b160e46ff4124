#include "report/saturation_table.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "report/bare_model.hpp"
#include "report/number_format.hpp"
#include "report/text_output.hpp"
#include "vdw/model/pairs.hpp"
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
  row.Zg = ((Z_CRITICAL * row.P) * row.Vg) / T;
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
  const State liquid = state_from(fluid, Property::T, T, Property::V, saturation.Vf).state;
  const State vapour = state_from(fluid, Property::T, T, Property::V, saturation.Vg).state;
  return {T,
          saturation.P,
          saturation.Vf,
          saturation.Vg,
          ((Z_CRITICAL * saturation.P) * saturation.Vg) / T,
          liquid.h,
          vapour.h,
          liquid.s,
          vapour.s};
}

// Each column's width in the text form, first column first.
using Widths = std::array<int, 9>;

// The bare table's widths, with `first_width` for the first column.
Widths bare_widths(int first_width) { return {first_width, 6, 6, 7, 6, 6, 6, 6, 6}; }

// "Trs   Prs ...", each label as far right of the bare table's place as its
// column is wider than there. The first two labels change places in a table
// by pressure.
void append_text_header(std::string& out, const Widths& widths, int first_decimals,
                        TableVariable by) {
  const Widths bare = bare_widths(first_decimals + 2);
  const auto extra = [&](std::size_t k) {
    return static_cast<std::size_t>(std::max(0, widths[k] - bare[k]));
  };
  out += by == TableVariable::temperature ? "Trs " : "Prs ";
  out.append(static_cast<std::size_t>(first_decimals) + extra(0), ' ');
  out.append(extra(1), ' ');
  out += by == TableVariable::temperature ? "Prs" : "Trs";
  const char* labels[] = {"    Vrf", "     Vrg", "     Zg", "    Hrf",
                          "    Hrg", "    Srf",  "   Srg"};
  for (std::size_t k = 2; k < 9; ++k) {
    out.append(extra(k), ' ');
    out += labels[k - 2];
  }
  out += '\n';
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

// How the first column shows its values: fixed with `decimals`, or where
// the rows need more than fifteen decimals to tell apart, in exponent form
// with `digits` significant digits.
struct FirstColumn {
  int decimals;
  bool exponent;
  int digits;
};

FirstColumn first_column_of(const EvenSteps& steps) {
  const int decimals = decimals_to_show(steps, 2);
  const double needed =
      steps.decimals >= 0 ? steps.decimals : std::ceil(-std::log10(steps.step)) + 1;
  if (needed <= 15) return {decimals, false, 0};
  const double span = std::fabs(steps.to) / steps.step;
  const int digits = span > 1 ? static_cast<int>(std::ceil(std::log10(span))) + 1 : 1;
  return {2, true, std::clamp(digits, 4, 17)};
}

void append_first_value(std::string& out, double value, const FirstColumn& first, int width) {
  if (!first.exponent) {
    append_fixed(out, value, width, first.decimals);
    return;
  }
  char buffer[32];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                            first.digits - 1)
                  .ptr;
  for (char* c = buffer; c != end; ++c) {
    if (*c == 'e') *c = 'E';
  }
  const auto length = static_cast<int>(end - buffer);
  if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(buffer, static_cast<std::size_t>(length));
}

// The bare table's layout for any row: the first column with as many
// decimals as the rows need, magnitudes beyond four decimals' reach in
// exponent form, enthalpies and entropies that round to zero without a sign;
// each column right-aligned to `widths`.
void append_text_row(std::string& out, const SaturationRow& row, const FirstColumn& first,
                     TableVariable by, const Widths& widths) {
  const bool by_T = by == TableVariable::temperature;
  append_first_value(out, by_T ? row.T : row.P, first, widths[0]);
  out += ' ';
  append_magnitude(out, by_T ? row.P : row.T, widths[1]);
  const double magnitudes[] = {row.Vf, row.Vg, row.Zg};
  for (std::size_t k = 0; k < 3; ++k) {
    out += ' ';
    append_magnitude(out, magnitudes[k], widths[k + 2]);
  }
  const double differences[] = {row.hf, row.hg, row.sf, row.sg};
  for (std::size_t k = 0; k < 4; ++k) {
    out += ' ';
    append_unsigned_zero(out, differences[k], widths[k + 5], 4);
  }
  out += '\n';
}

// Widens `widths` to the fields of `row` as append_text_row writes them
// with no width of their own.
void widen_to(Widths& widths, const SaturationRow& row, const FirstColumn& first,
              TableVariable by) {
  static constexpr Widths kNone = {};
  std::string text;
  append_text_row(text, row, first, by, kNone);
  std::size_t k = 0;
  for (std::size_t start = 0; start < text.size() && k < widths.size(); ++k) {
    std::size_t end = text.find_first_of(" \n", start);
    widths[k] = std::max(widths[k], static_cast<int>(end - start));
    start = end + 1;
  }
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
  append_text_header(text, bare_widths(4), 2, TableVariable::temperature);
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

int write_saturation_table(std::FILE* out, const Fluid& fluid, const EvenSteps& steps,
                           TableVariable by, TableFormat format) {
  const FirstColumn first = first_column_of(steps);
  const auto row_at = [&fluid, &steps, by](std::int64_t i) {
    const double value = step_value(steps, i);
    return precise_row(fluid, by == TableVariable::temperature ? saturation_at_temperature(value)
                                                               : saturation_at_pressure(value));
  };
  // The text's columns are as wide as their widest field, which a first
  // pass over the rows finds: the rows are computed twice, and not kept.
  Widths widths = bare_widths(first.decimals + 2);
  if (format == TableFormat::text) {
    for (std::int64_t i = 0; i < steps.count; ++i) widen_to(widths, row_at(i), first, by);
  }
  constexpr std::size_t kChunk = 1 << 16;
  std::string text;
  text.reserve(kChunk + 1024);

  switch (format) {
    case TableFormat::text:
      text += kBanner;
      append_text_header(text, widths, first.decimals, by);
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
    const SaturationRow row = row_at(i);
    switch (format) {
      case TableFormat::text:
        append_text_row(text, row, first, by, widths);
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
