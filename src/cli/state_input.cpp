#include "cli/state_input.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>

#include "cli/from_model.hpp"
#include "cli/read_number.hpp"
#include "report/state_report.hpp"
#include "report/text_output.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw::cli {

namespace {

std::string quoted(std::string_view text) {
  std::string result = "'";
  result += text;
  result += '\'';
  return result;
}

std::string line_named(std::int64_t line) { return "line " + std::to_string(line) + ": "; }

// The fields of one line, split at its commas.
void split_fields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

// Where each column of the input goes.
struct Columns {
  std::size_t count = 0;
  std::size_t value[2] = {};  // the pair's first and second property
  std::optional<std::size_t> cv, branch;
};

// Reads the header; returns "" or what is wrong with it.
std::string read_header(std::string_view header, Columns& columns, StateInput& input) {
  std::vector<std::string_view> names;
  split_fields(header, names);
  columns.count = names.size();
  std::vector<std::size_t> properties;
  const std::string choose = ": name two of " + letters_listed(pair_letters(), "and") +
                             ", and if you like cv and branch, as in T,P";
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = names[i];
    std::optional<std::size_t>* option = name == "cv"       ? &columns.cv
                                         : name == "branch" ? &columns.branch
                                                            : nullptr;
    if (option != nullptr) {
      if (option->has_value()) return line_named(1) + "column " + quoted(name) + " is named twice";
      *option = i;
      continue;
    }
    if (name.size() != 1 || !pair_property(name[0])) {
      return line_named(1) + "unknown column " + quoted(name) + choose;
    }
    for (const std::size_t k : properties) {
      if (names[k] == name) return line_named(1) + "column " + quoted(name) + " is named twice";
    }
    properties.push_back(i);
  }
  if (properties.size() != 2) {
    return line_named(1) + "the header names " + std::to_string(properties.size()) + " properties" +
           choose;
  }
  const Property a = *pair_property(names[properties[0]][0]);
  const Property b = *pair_property(names[properties[1]][0]);
  const PairInfo* pair = pair_of(a, b);
  if (pair == nullptr) {
    return line_named(1) + "no state from " + std::string(names[properties[0]]) + " and " +
           std::string(names[properties[1]]);
  }
  const bool in_order = pair->first == a;
  input.first = pair->first;
  input.second = pair->second;
  columns.value[0] = properties[in_order ? 0 : 1];
  columns.value[1] = properties[in_order ? 1 : 0];
  return "";
}

// Reads one line after the header; returns "" or what is wrong with it.
std::string read_row(const std::vector<std::string_view>& fields, const Columns& columns,
                     const StateInput& input, InputRow& row) {
  // Named only where something is wrong: a million lines are read here.
  const auto where = [&row] { return line_named(row.line); };
  if (fields.size() != columns.count) {
    return where() + std::to_string(fields.size()) + " fields where the header names " +
           std::to_string(columns.count);
  }
  const Property properties[2] = {input.first, input.second};
  double* values[2] = {&row.a, &row.b};
  for (int k = 0; k < 2; ++k) {
    const std::string_view text = fields[columns.value[k]];
    if (const auto why = number_error(text, *values[k])) {
      return where() + "invalid " + property_letter(properties[k]) + " " + quoted(text) + *why;
    }
    if (properties[k] == Property::P) *values[k] = typed_pressure(*values[k]);
  }
  if (columns.cv && !fields[*columns.cv].empty()) {
    const std::string_view text = fields[*columns.cv];
    if (const auto why = number_error(text, row.cv)) {
      return where() + "invalid cv " + quoted(text) + *why;
    }
  }
  if (columns.branch) {
    const std::string_view text = fields[*columns.branch];
    if (text == "liquid") {
      row.branch = Branch::liquid;
    } else if (text == "vapour") {
      row.branch = Branch::vapour;
    } else if (!text.empty()) {
      return where() + "invalid branch " + quoted(text) + ": choose liquid, vapour or nothing";
    }
  }
  return "";
}

}  // namespace

std::variant<StateInput, std::string> read_state_input(std::string_view text, double cv,
                                                       Branch branch) {
  StateInput input{Property::T, Property::P, {}};
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.empty()) return line_named(1) + "no header: name two properties, as in T,P";
  Columns columns;
  std::vector<std::string_view> fields;
  input.rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  std::int64_t line = 0;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view content = text.substr(start, end - start);
    if (content.ends_with('\r')) content.remove_suffix(1);
    start = end + 1;
    ++line;
    if (line == 1) {
      if (std::string why = read_header(content, columns, input); !why.empty()) return why;
      continue;
    }
    split_fields(content, fields);
    InputRow row{line, 0, 0, cv, branch};
    if (std::string why = read_row(fields, columns, input, row); !why.empty()) return why;
    input.rows.push_back(row);
  }
  return input;
}

namespace {

// The answer to a run of lines: its text, and its lines with no state.
struct Answer {
  std::string text;
  std::int64_t failures = 0;
  std::vector<std::int64_t> first_failures;  // the first ten
};

// Answers `rows` into `answer`; `first` tells that they begin the table.
void answer_rows(const StateInput& input, std::span<const InputRow> rows, const StateTable& table,
                 bool first, Answer& answer) {
  for (const InputRow& row : rows) {
    const Fluid fluid{row.cv};
    const States states = states_from(fluid, input.first, row.a, input.second, row.b, row.branch);
    if (states.count == 0) {
      ++answer.failures;
      if (answer.first_failures.size() < 10) answer.first_failures.push_back(row.line);
      append_state_table_row(answer.text, table, row.line, states.states[0],
                             describe(states.problem), first);
      first = false;
    }
    for (int i = 0; i < states.count; ++i) {
      append_state_table_row(answer.text, table, row.line,
                             states.states[static_cast<std::size_t>(i)], "", first);
      first = false;
    }
  }
}

// Lines answered at a time: a few megabytes of text, written before the
// next are answered.
constexpr std::size_t kBatch = 8192;

}  // namespace

namespace {

// Answers `batch` into `halves`, the first half here and the second in a
// thread of its own where `two_threads` allows one; `first` tells that the
// batch begins the table.
void answer_batch(const StateInput& input, std::span<const InputRow> batch, const StateTable& table,
                  bool first, bool two_threads, Answer (&halves)[2]) {
  const std::size_t middle = two_threads ? batch.size() / 2 : batch.size();
  for (Answer& half : halves) half = Answer{};
  const auto second_half = [&] {
    answer_rows(input, batch.subspan(middle), table, first && middle == 0, halves[1]);
  };
  std::thread helper;
  if (middle < batch.size()) {
    try {
      helper = std::thread(second_half);
    } catch (const std::system_error&) {
      // No thread to be had: the same work, one half after the other.
    }
  }
  answer_rows(input, batch.first(middle), table, first, halves[0]);
  if (helper.joinable()) {
    helper.join();
  } else if (middle < batch.size()) {
    second_half();
  }
}

// Writes `answer` to `out` unless a write failed before, and counts its
// lines with no state into `run`.
void write_answer(std::FILE* out, const Answer& answer, InputRun& run) {
  run.failures += answer.failures;
  for (const std::int64_t line : answer.first_failures) {
    if (run.first_failures.size() < 10) run.first_failures.push_back(line);
  }
  if (run.error == 0) run.error = write_text(out, answer.text);
}

}  // namespace

InputRun write_input_states(std::FILE* out, const StateInput& input, TableFormat format) {
  const StateTable table{format, true, true};
  std::string header;
  append_state_table_header(header, table);
  InputRun run{write_text(out, header), 0, {}};
  // Two threads where the machine has two cores: each batch is cut in two
  // halves, answered side by side and written in order. The model keeps no
  // state, so each half is what one thread would have written.
  const bool two_threads = std::thread::hardware_concurrency() > 1;
  const std::span<const InputRow> rows = input.rows;
  Answer halves[2];
  for (std::size_t start = 0; start < rows.size() && run.error == 0; start += kBatch) {
    answer_batch(input, rows.subspan(start, std::min(kBatch, rows.size() - start)), table,
                 start == 0, two_threads, halves);
    for (const Answer& half : halves) write_answer(out, half, run);
  }
  std::string end;
  append_state_table_end(end, table);
  if (run.error == 0) run.error = write_text(out, end);
  return run;
}

}  // namespace vdw::cli
