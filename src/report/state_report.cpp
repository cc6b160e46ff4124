/*
 * Formats fluid states as text, CSV or JSON, either as whole reports through states_text or as
 * tables built row by row into one string. For a table, the caller appends the header with
 * append_state_table_header, then each row with append_state_table_row, passing first as true only
 * for the first row, and finishes with append_state_table_end, using the same StateTable
 * throughout. In the reports, a two-phase state is followed by its saturated liquid and vapour
 * from saturated_phases. Every property loop walks STATE_FIELDS in the same order, so headers and
 * rows line up column for column.
 */
#include "report/state_report.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "report/number_format.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw {

namespace {

// Energies, entropy and quality are measured from a reference or from zero:
// one that rounds to zero is printed without a sign. The others are
// magnitudes, tiny and huge ones in exponent form.
bool is_difference(const StateField& field) {
  const std::string_view name = field.name;
  return name == "u" || name == "h" || name == "s" || name == "g" || name == "a" || name == "x";
}

// Below a million the fixed form with four decimals; a huge energy goes to
// exponent form, as magnitudes do, so that no number outgrows its column.
constexpr double kFixedBelow = 1e6;

// Appends `value` as the text forms show it, right-aligned to `width`; "-"
// for no value.
void append_text_value(std::string& out, const StateField& field, double value, int width) {
  // No value is printed as a dash right-aligned in the column: width 12 gives eleven spaces and
  // "-". Width 0, as the blocks use, gives the bare dash.
  if (std::isnan(value)) {
    out.append(static_cast<std::size_t>(width > 1 ? width - 1 : 0), ' ');
    out += '-';
  } else if (is_difference(field) && std::fabs(value) < kFixedBelow) {
    append_unsigned_zero(out, value, width, 4);
  } else {
    append_magnitude(out, value, width);
  }
}

// The widest number of the text forms: "-1.234E-146", "-999999.9999".
constexpr int kColumnWidth = 12;

// `text` as a CSV field: quoted where it holds a comma or a quote.
void append_csv_text(std::string& out, std::string_view text) {
  // Only a comma or a quote forces quoting; the text is copied as it stands otherwise.
  if (text.find_first_of(",\"") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    // Each quote is doubled inside the quotes, so a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_json_text(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // Only quotes and backslashes get a backslash before them.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

// Every field, the last included, ends with a comma, and no value leaves the field empty. The
// caller's phase name then completes the row.
void append_csv_numbers(std::string& out, const State& state) {
  for (const StateField& field : STATE_FIELDS) {
    const double value = state.*field.value;
    if (!std::isnan(value)) append_shortest(out, value);
    out += ',';
  }
}

// Every pair ends with ", ", so the caller must follow it with the "phase" pair, which ends
// without one.
void append_json_numbers(std::string& out, const State& state) {
  for (const StateField& field : STATE_FIELDS) {
    out += '"';
    out += field.name;
    out += "\": ";
    const double value = state.*field.value;
    if (std::isnan(value)) {
      out += "null";
    } else if (std::isinf(value)) {
      // JSON has no infinity: the string that JavaScript's Number() and
      // Python's float() read as one.
      out += value > 0 ? R"("Infinity")" : R"("-Infinity")";
    } else {
      append_shortest(out, value);
    }
    out += ", ";
  }
}

// One state in text: a "name value unit" line each, under `title` where
// there is one.
void append_text_block(std::string& out, const State& state, std::string_view title) {
  if (!title.empty()) {
    out += title;
    out += '\n';
  }
  for (const StateField& field : STATE_FIELDS) {
    out += field.name;
    // Names are padded to eight characters, so values start in the ninth column.
    out.append(8 - std::string_view(field.name).size(), ' ');
    std::string value;
    // Width 0 gives the value unpadded, so its length sets the gap before the unit.
    append_text_value(value, field, state.*field.value, 0);
    out += value;
    if (*field.unit != '\0') {
      // The unit starts 14 characters after the value begins. A six-character value like "0.5000"
      // gets eight spaces. A value of 12 or more characters gets two.
      out.append(value.size() < 12 ? 14 - value.size() : 2, ' ');
      out += field.unit;
    }
    out += '\n';
  }
  out += "phase   ";
  out += phase_name(state.phase);
  out += '\n';
}

void append_json_object(std::string& out, const Fluid& fluid, const State& state) {
  out += '{';
  append_json_numbers(out, state);
  out += R"("phase": )";
  append_json_text(out, phase_name(state.phase));
  // The saturated phases are nested inside this object's braces, after its phase pair.
  if (state.phase == Phase::two_phase) {
    const SaturatedPhases phases = saturated_phases(fluid, state);
    out += R"(, "saturated_liquid": )";
    append_json_object(out, fluid, phases.liquid);
    out += R"(, "saturated_vapour": )";
    append_json_object(out, fluid, phases.vapour);
  }
  out += '}';
}

void append_text_states(std::string& text, const Fluid& fluid, std::span<const State> states) {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (i > 0) text += '\n';
    // A title appears only when there are several states, as in "state 2 of 3". A lone state gets
    // none.
    const std::string title = states.size() > 1 ? "state " + std::to_string(i + 1) + " of " +
                                                      std::to_string(states.size())
                                                : "";
    append_text_block(text, states[i], title);
    // Only two-phase states get the liquid and vapour blocks, each set apart by a blank line.
    if (states[i].phase != Phase::two_phase) continue;
    const SaturatedPhases phases = saturated_phases(fluid, states[i]);
    text += '\n';
    append_text_block(text, phases.liquid, "saturated liquid");
    text += '\n';
    append_text_block(text, phases.vapour, "saturated vapour");
  }
}

void append_csv_states(std::string& text, const Fluid& fluid, std::span<const State> states) {
  for (const StateField& field : STATE_FIELDS) {
    text += field.name;
    text += ',';
  }
  text += "phase\n";
  for (const State& state : states) {
    append_csv_numbers(text, state);
    text += phase_name(state.phase);
    text += '\n';
    // The saturated rows follow their two-phase row, with their labels in the phase column.
    if (state.phase != Phase::two_phase) continue;
    const SaturatedPhases phases = saturated_phases(fluid, state);
    append_csv_numbers(text, phases.liquid);
    text += "saturated liquid\n";
    append_csv_numbers(text, phases.vapour);
    text += "saturated vapour\n";
  }
}

// The phase column of a row: `phase` where it is given, else the state's.
std::string_view phase_shown(const State& state, std::string_view phase) {
  return phase.empty() ? std::string_view(phase_name(state.phase)) : phase;
}

void append_text_table_row(std::string& out, const StateTable& table, std::string_view line,
                           const State* state, std::string_view problem, std::string_view phase) {
  if (table.line_column) {
    // The line number is right-aligned to eight columns, under the header's "    line". Longer
    // numbers push the rest of the row right.
    if (line.size() < 8) out.append(8 - line.size(), ' ');
    out += line;
  }
  for (const StateField& field : STATE_FIELDS) {
    out += ' ';
    // A row with no state passes NaN, so every column shows "-".
    append_text_value(out, field, state != nullptr ? state->*field.value : NAN, kColumnWidth);
  }
  out += "  ";
  out += state != nullptr ? phase_shown(*state, phase) : "-";
  // The problem is printed only on rows without a state. Rows with a state leave the column empty.
  if (table.problem_column && state == nullptr) {
    out += "  ";
    out += problem;
  }
  out += '\n';
}

void append_csv_table_row(std::string& out, const StateTable& table, std::string_view line,
                          const State* state, std::string_view problem, std::string_view phase) {
  if (table.line_column) {
    out += line;
    out += ',';
  }
  if (state != nullptr) {
    append_csv_numbers(out, *state);
    out += phase_shown(*state, phase);
  } else {
    // With no state, each property field is left empty, closed by its comma, and the phase field
    // stays empty.
    out.append(STATE_FIELDS.size(), ',');
  }
  if (table.problem_column) {
    out += ',';
    // Rows with a state pass an empty problem here, which gives an empty last field.
    append_csv_text(out, problem);
  }
  out += '\n';
}

void append_json_table_row(std::string& out, const StateTable& table, std::string_view line,
                           const State* state, std::string_view problem, bool first,
                           std::string_view phase) {
  // Rows after the first begin with ",\n", so commas fall between rows and never after the last.
  // The table's end supplies the final newline.
  out += first ? "  {" : ",\n  {";
  if (table.line_column) {
    out += R"("line": )";
    // The line number goes in as digits, unquoted, so JSON reads it as a number.
    out += line;
    out += ", ";
  }
  if (state != nullptr) {
    append_json_numbers(out, *state);
    out += R"("phase": )";
    append_json_text(out, phase_shown(*state, phase));
  } else {
    for (const StateField& field : STATE_FIELDS) {
      out += '"';
      out += field.name;
      out += "\": null, ";
    }
    out += R"("phase": null)";
  }
  if (table.problem_column) {
    out += R"(, "problem": )";
    if (state != nullptr) {
      out += "null";
    } else {
      append_json_text(out, problem);
    }
  }
  out += '}';
}

}  // namespace

std::string states_text(const Fluid& fluid, std::span<const State> states, TableFormat format) {
  std::string text;
  switch (format) {
    case TableFormat::text:
      append_text_states(text, fluid, states);
      break;
    case TableFormat::csv:
      append_csv_states(text, fluid, states);
      break;
    case TableFormat::json:
      // A single state is written as a bare object, and several as an array.
      if (states.size() > 1) text += '[';
      for (std::size_t i = 0; i < states.size(); ++i) {
        if (i > 0) text += ", ";
        append_json_object(text, fluid, states[i]);
      }
      if (states.size() > 1) text += ']';
      text += '\n';
      break;
  }
  return text;
}

void append_state_table_header(std::string& out, const StateTable& table) {
  switch (table.format) {
    case TableFormat::text:
      // "    line" is eight characters wide, matching the width of the row's line number.
      if (table.line_column) out += "    line";
      for (const StateField& field : STATE_FIELDS) {
        out += ' ';
        // Each name is right-aligned in a column kColumnWidth wide after a space, the same width
        // append_text_value pads values to.
        out.append(static_cast<std::size_t>(kColumnWidth) - std::string_view(field.name).size(),
                   ' ');
        out += field.name;
      }
      out += "  phase";
      if (table.problem_column) out += "  problem";
      out += '\n';
      break;
    case TableFormat::csv:
      if (table.line_column) out += "line,";
      for (const StateField& field : STATE_FIELDS) {
        out += field.name;
        out += ',';
      }
      out += table.problem_column ? "phase,problem\n" : "phase\n";
      break;
    case TableFormat::json:
      // Rows follow on their own lines, the first right after this bracket.
      out += "[\n";
      break;
  }
}

void append_state_table_row(std::string& out, const StateTable& table, std::int64_t line,
                            const State& state, std::string_view problem, bool first,
                            std::string_view phase) {
  // A non-empty problem makes the row ignore `state` and show empty values.
  const State* shown = problem.empty() ? &state : nullptr;
  char digits[24];
  // The text form of any std::int64_t, sign included, is at most 20 characters, so 24 bytes always
  // hold it.
  const char* end = std::to_chars(digits, digits + sizeof digits, line).ptr;
  const std::string_view line_text(digits, static_cast<std::size_t>(end - digits));
  switch (table.format) {
    case TableFormat::text:
      append_text_table_row(out, table, line_text, shown, problem, phase);
      break;
    case TableFormat::csv:
      append_csv_table_row(out, table, line_text, shown, problem, phase);
      break;
    case TableFormat::json:
      append_json_table_row(out, table, line_text, shown, problem, first, phase);
      break;
  }
}

void append_state_table_end(std::string& out, const StateTable& table) {
  // This ends the last row's line and closes the array opened by the header.
  if (table.format == TableFormat::json) out += "\n]\n";
}

}  // namespace vdw
