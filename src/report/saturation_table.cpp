#include "report/saturation_table.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>

#include "report/number_format.hpp"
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

SaturationRow saturation_row(double T) {
  SaturationRow row{};
  row.T = T;
  saturation_state(T, row.P, row.Vf, row.Vg);
  row.Zg = ((ZC * row.P) * row.Vg) / T;
  row.hf = enthalpy(T, row.Vf);
  row.hg = enthalpy(T, row.Vg);
  row.sf = entropy(T, row.Vf);
  row.sg = entropy(T, row.Vg);
  return row;
}

// The same from the precise solver, with the enthalpies and entropies of the
// model's states, which keep their digits in a cold liquid.
SaturationRow precise_row(double T) {
  const Saturation saturation = saturation_at_temperature(T);
  const State liquid = state_from_TV(T, saturation.Vf).state;
  const State vapour = state_from_TV(T, saturation.Vg).state;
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

// A value that the text form rounds to zero, as +0: "-0.0000" says nothing
// that "0.0000" does not, and the reference state's values are zero only to
// rounding.
void drop_sign_of_rounded_zeros(SaturationRow& row) {
  for (double* value : {&row.P, &row.hf, &row.hg, &row.sf, &row.sg}) {
    // Every double below 5e-5 lies below 0.00005 and prints as 0.0000.
    if (std::fabs(*value) < 5e-5) *value = 0.0;
  }
}

// "Trs   Prs ...", with the first gap widened as T's column is for more decimals.
void append_text_header(std::string& out, int T_decimals) {
  out += "Trs ";
  out.append(static_cast<std::size_t>(T_decimals), ' ');
  out += "Prs    Vrf     Vrg     Zg    Hrf    Hrg    Srf   Srg\n";
}

// printf's "%4.2lf %6.4lf %6.4lf %7.4lf %6.4lf %6.4lf %6.4lf %6.4lf %6.4lf\n",
// with T's field widened for more decimals.
void append_text_row(std::string& out, const SaturationRow& row, int T_decimals) {
  append_fixed(out, row.T, T_decimals + 2, T_decimals);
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

constexpr const char* kColumnNames[] = {"T", "P", "Vf", "Vg", "Zg", "hf", "hg", "sf", "sg"};

void append_csv_row(std::string& out, const SaturationRow& row) {
  const double values[] = {row.T, row.P, row.Vf, row.Vg, row.Zg, row.hf, row.hg, row.sf, row.sg};
  for (std::size_t i = 0; i < std::size(values); ++i) {
    if (i > 0) out += ',';
    append_shortest(out, values[i]);
  }
  out += '\n';
}

void append_json_row(std::string& out, const SaturationRow& row, bool first) {
  const double values[] = {row.T, row.P, row.Vf, row.Vg, row.Zg, row.hf, row.hg, row.sf, row.sg};
  out += first ? "  {" : ",\n  {";
  for (std::size_t i = 0; i < std::size(values); ++i) {
    if (i > 0) out += ", ";
    out += '"';
    out += kColumnNames[i];
    out += "\": ";
    append_shortest(out, values[i]);
  }
  out += '}';
}

// The number of decimal places, at most 15, that `value` has as the double
// nearest a decimal, with its digits in `units`; -1 where it has more.
int decimal_places(double value, std::int64_t& units) {
  double power = 1;
  for (int places = 0; places <= 15; ++places, power *= 10) {
    const double scaled = std::nearbyint(value * power);
    // Below 2^53 every integer is a double, and scaled / power is the double
    // nearest that decimal.
    if (std::fabs(scaled) < 9e15 && scaled / power == value) {
      units = static_cast<std::int64_t>(scaled);
      return places;
    }
  }
  return -1;
}

double power_of_ten(int exponent) {
  double power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// Writes what `text` holds to `out` and empties it; returns 0 or an errno.
int flush_to(std::FILE* out, std::string& text) {
  errno = 0;
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), out);
  const bool complete = written == text.size();
  text.clear();
  if (complete) return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace

void print_saturation_table(std::FILE* out) {
  // Formatted whole and written with one call: the stream then does no work per number.
  std::string text = kBanner;
  append_text_header(text, 2);
  text.reserve(4096);  // the whole table, about 3.3 kB: the string never moves

  // T is accumulated, not recomputed from a row count: the last row then has
  // T = 1.0000000000000004, which the solver reports as the critical point.
  for (double T = 0.5; T < 1.001; T = T + 0.01) {
    SaturationRow row = saturation_row(T);
    // The offsets are still zero on the first row only; there they become the
    // negated liquid values, and the row is shifted by hand to match.
    if (h_ref == 0.0) {
      h_ref = -row.hf;
      s_ref = -row.sf;
      row.hf = row.hf + h_ref;
      row.hg = h_ref + row.hg;
      row.sf = row.sf + s_ref;
      row.sg = row.sg + s_ref;
    }
    append_text_row(text, row, 2);
  }
  std::fwrite(text.data(), 1, text.size(), out);
}

void fix_table_reference() {
  h_ref = 0.0;
  s_ref = 0.0;
  const SaturationRow first = saturation_row(0.5);
  h_ref = -first.hf;
  s_ref = -first.sf;
}

double even_step_count(double from, double to, double step) {
  // The tolerance takes in the rounding of decimal bounds and steps: 0.5 / 0.01
  // may come out just below 50.
  return std::floor((to - from) / step + 1e-9) + 1;
}

EvenSteps even_steps(double from, double to, double step) {
  EvenSteps steps{};
  steps.from = from;
  steps.step = step;
  steps.to = to;
  steps.count = static_cast<std::int64_t>(even_step_count(from, to, step));
  std::int64_t first_units = 0;
  std::int64_t step_units = 0;
  const int from_places = decimal_places(from, first_units);
  const int step_places = decimal_places(step, step_units);
  steps.decimals = from_places < 0 || step_places < 0 ? -1 : std::max(from_places, step_places);
  if (steps.decimals >= 0) {
    steps.first_units =
        first_units * static_cast<std::int64_t>(power_of_ten(steps.decimals - from_places));
    steps.step_units =
        step_units * static_cast<std::int64_t>(power_of_ten(steps.decimals - step_places));
    // Where `to` is such a decimal too, the count is exact.
    std::int64_t to_units = 0;
    const int to_places = decimal_places(to, to_units);
    if (to_places >= 0 && to_places <= steps.decimals) {
      to_units *= static_cast<std::int64_t>(power_of_ten(steps.decimals - to_places));
      steps.count = (to_units - steps.first_units) / steps.step_units + 1;
    }
  }
  return steps;
}

double step_value(const EvenSteps& steps, std::int64_t i) {
  const double value = steps.decimals >= 0
                           ? static_cast<double>(steps.first_units + i * steps.step_units) /
                                 power_of_ten(steps.decimals)
                           : steps.from + static_cast<double>(i) * steps.step;
  // Rounding may carry the last step just past `to`, which may be the end of
  // the solver's domain.
  return std::min(value, steps.to);
}

void fix_program_reference() { set_reference_state(0.5, saturation_at_temperature(0.5).Vf); }

int write_saturation_table(std::FILE* out, const EvenSteps& temperatures, TableFormat format) {
  fix_program_reference();
  // Enough decimals to tell the rows apart: all that the temperatures have,
  // or, where they are no short decimals, one more than the step needs.
  const int T_decimals =
      temperatures.decimals >= 0
          ? std::max(temperatures.decimals, 2)
          : std::clamp(static_cast<int>(std::ceil(-std::log10(temperatures.step))) + 1, 2, 15);
  constexpr std::size_t kChunk = 1 << 16;
  std::string text;
  text.reserve(kChunk + 512);

  switch (format) {
    case TableFormat::text:
      text += kBanner;
      append_text_header(text, T_decimals);
      break;
    case TableFormat::csv:
      text += "T,P,Vf,Vg,Zg,hf,hg,sf,sg\n";
      break;
    case TableFormat::json:
      text += "[\n";
      break;
  }
  for (std::int64_t i = 0; i < temperatures.count; ++i) {
    SaturationRow row = precise_row(step_value(temperatures, i));
    switch (format) {
      case TableFormat::text:
        drop_sign_of_rounded_zeros(row);
        append_text_row(text, row, T_decimals);
        break;
      case TableFormat::csv:
        append_csv_row(text, row);
        break;
      case TableFormat::json:
        append_json_row(text, row, i == 0);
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
