#include "cli/state_input.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "cli/from_model.hpp"
#include "cli/read_number.hpp"
#include "platform/standard_streams.hpp"
#include "report/state_report.hpp"
#include "report/text_output.hpp"
#include "vdw/model/saturation.hpp"

namespace vdw::cli {

void LineList::add(std::int64_t line) {
  ++count;
  if (first.size() < 10) first.push_back(line);
}

void LineList::append(const LineList& later) {
  for (const std::int64_t line : later.first) {
    if (first.size() < 10) first.push_back(line);
  }
  count += later.count;
}

std::string LineList::listed() const {
  std::string text = count > 1 ? "lines " : "line ";
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(first[i]);
  }
  if (count > static_cast<std::int64_t>(first.size())) text += ", ...";
  return text;
}

namespace {

// The most of a field that a message quotes.
constexpr std::size_t kExcerpt = 24;

// `text` between quotes as a message shows it: at most its first kExcerpt
// bytes, each byte that is not printable ASCII (and the backslash) as \xNN,
// and where it was cut its size after the quotes. A line may hold thousands
// of bytes of anything, NUL included, and its message must stay one short
// line of text, in CSV and JSON too.
std::string quoted(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string result = "'";
  for (const char c : text.substr(0, kExcerpt)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      result += c;
    } else {
      result += "\\x";
      result += kHex[byte >> 4U];
      result += kHex[byte & 0xFU];
    }
  }
  result += '\'';
  if (text.size() > kExcerpt) result += "... (" + std::to_string(text.size()) + " bytes)";
  return result;
}

std::string line_named(std::int64_t line) { return "line " + std::to_string(line) + ": "; }

const std::string& too_long() {
  static const std::string reason = "longer than " + std::to_string(kLongestInputLine) + " bytes";
  return reason;
}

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

// The pair that the header names, in the order of the model's pair, and
// where each column of a line goes.
struct Columns {
  Property first = Property::T, second = Property::P;
  std::size_t count = 0;
  std::size_t value[2] = {};  // the pair's first and second property
  std::optional<std::size_t> cv, branch;
};

// Reads the header; returns "" or what is wrong with it.
std::string read_header(std::string_view header, Columns& columns) {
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
  columns.first = pair->first;
  columns.second = pair->second;
  columns.value[0] = properties[in_order ? 0 : 1];
  columns.value[1] = properties[in_order ? 1 : 0];
  return "";
}

// One line after the header, read.
struct InputRow {
  std::int64_t line;  // counted from 1, the header's
  double a, b;        // the values of the pair's first and second property
  double cv;
  Branch branch;
  std::string problem;  // what is wrong with the line; "" where it holds a pair
};

// Reads the fields of one line into `row`; returns "" or what is wrong with them.
std::string read_row(const std::vector<std::string_view>& fields, const Columns& columns,
                     InputRow& row) {
  if (fields.size() != columns.count) {
    return std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
           " where the header names " + std::to_string(columns.count);
  }
  const Property properties[2] = {columns.first, columns.second};
  double* values[2] = {&row.a, &row.b};
  for (int k = 0; k < 2; ++k) {
    const std::string_view text = fields[columns.value[k]];
    if (const auto why = number_error(text, *values[k])) {
      return std::string("invalid ") + property_letter(properties[k]) + " " + quoted(text) + *why;
    }
    if (properties[k] == Property::P) *values[k] = typed_pressure(*values[k]);
  }
  if (columns.cv && !fields[*columns.cv].empty()) {
    const std::string_view text = fields[*columns.cv];
    if (const auto why = number_error(text, row.cv)) return "invalid cv " + quoted(text) + *why;
  }
  if (columns.branch) {
    const std::string_view text = fields[*columns.branch];
    if (text == "liquid") {
      row.branch = Branch::liquid;
    } else if (text == "vapour") {
      row.branch = Branch::vapour;
    } else if (!text.empty()) {
      return "invalid branch " + quoted(text) + ": choose liquid, vapour or nothing";
    }
  }
  return "";
}

// The lines of a stream, one at a time, in a buffer of one read and the
// longest line: a longer line is skipped to its end, never held.
class LineReader {
 public:
  enum class Got { line, too_long, end, failed };

  explicit LineReader(std::FILE* in) : in_(in), buffer_(kRead + kLongestInputLine + 2) {}

  // The next line in `line`, without its "\n" or "\r\n", valid until the
  // next call. A line too long is read to its end, unless it is the `last`
  // that the caller wants.
  Got next(std::string_view& line, bool last = false) {
    bool skipping = false;
    for (;;) {
      const char* start = buffer_.data() + begin_;
      const std::size_t held = end_ - begin_;
      if (const void* newline = std::memchr(start, '\n', held)) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(newline) - start);
        begin_ += length + 1;
        return skipping ? Got::too_long : taken({start, length}, line);
      }
      // Longer than the longest line with its "\r": what is held goes.
      if (held > kLongestInputLine + 1) {
        if (last) return Got::too_long;
        skipping = true;
        begin_ = end_ = 0;
        continue;
      }
      if (at_end_) {
        begin_ = end_;
        if (skipping) return Got::too_long;
        return held == 0 ? Got::end : taken({start, held}, line);
      }
      if (const int error = read_more(); error != 0) {
        error_ = error;
        return Got::failed;
      }
    }
  }

  // Whether the next line must wait for the input: it is not all read, and
  // the last read took everything there was.
  [[nodiscard]] bool waits() const {
    return !at_end_ && last_read_short_ &&
           std::memchr(buffer_.data() + begin_, '\n', end_ - begin_) == nullptr;
  }

  [[nodiscard]] int error() const { return error_; }

 private:
  static constexpr std::size_t kRead = std::size_t{1} << 16;

  static Got taken(std::string_view text, std::string_view& line) {
    if (text.ends_with('\r')) text.remove_suffix(1);
    line = text;
    return text.size() > kLongestInputLine ? Got::too_long : Got::line;
  }

  // Reads what has arrived after the bytes held, moved to the start.
  int read_more() {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    const std::size_t room = buffer_.size() - end_;
    errno = 0;
    const long got = read_available(in_, buffer_.data() + end_, room);
    if (got < 0) return errno != 0 ? errno : EIO;
    at_end_ = got == 0;
    last_read_short_ = static_cast<std::size_t>(got) < room;
    end_ += static_cast<std::size_t>(got);
    return 0;
  }

  std::FILE* in_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;  // the bytes held and not yet taken
  bool at_end_ = false;
  bool last_read_short_ = false;
  int error_ = 0;
};

// The answer to a run of lines: its text, and its lines with no state.
struct Answer {
  std::string text;
  LineList no_state;
};

// Answers `rows` into `answer`. JSON separates rows by a comma: `first` tells
// that the first of them begins the table.
void answer_rows(const Columns& columns, std::span<const InputRow> rows, const StateTable& table,
                 bool first, Answer& answer) {
  for (const InputRow& row : rows) {
    if (!row.problem.empty()) {
      append_state_table_row(answer.text, table, row.line, State{}, row.problem, first);
      first = false;
      continue;
    }
    const Fluid fluid{row.cv};
    const States states =
        states_from(fluid, columns.first, row.a, columns.second, row.b, row.branch);
    if (states.count == 0) {
      answer.no_state.add(row.line);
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

// Lines answered at a time where the input keeps coming: a megabyte or two
// of text, written before the next are read.
constexpr std::size_t kBatch = 4096;

// Fewer lines than this are answered in one thread: a second one costs more
// than it saves.
constexpr std::size_t kShared = 256;

// Reads lines into batches, answers each and writes the answers in order.
class Answerer {
 public:
  Answerer(const Columns& columns, std::FILE* out, TableFormat format, InputRun& run)
      : columns_(columns),
        out_(out),
        table_{format, true, true},
        run_(run),
        two_threads_(std::thread::hardware_concurrency() > 1) {
    std::string header;
    append_state_table_header(header, table_);
    run_.write_error = write_text(out_, header);
  }

  // Takes `row` into the batch, and answers the batch once it is full.
  void add(InputRow&& row) {
    if (!row.problem.empty()) {
      run_.malformed.add(row.line);
      if (run_.first_malformed.empty()) run_.first_malformed = line_named(row.line) + row.problem;
    }
    batch_.push_back(std::move(row));
    if (batch_.size() == kBatch) answer_batch();
  }

  // Answers and writes what the batch holds; flushes the output where
  // `flush`, for a reader who waits for it.
  void answer_batch(bool flush = false) {
    if (failed()) batch_.clear();
    std::span<const InputRow> rows = batch_;
    if (!begun_ && !rows.empty()) {
      // The table's first line is answered on its own: every row after it,
      // in either thread, follows another.
      answer_rows(columns_, rows.first(1), table_, true, halves_[0]);
      write(halves_[0]);
      rows = rows.subspan(1);
      begun_ = true;
    }
    answer_in_halves(rows);
    for (Answer& half : halves_) write(half);
    batch_.clear();
    if (flush && run_.write_error == 0 && std::fflush(out_) != 0) run_.write_error = errno;
  }

  // Answers what the batch holds, and ends the table.
  void finish() {
    answer_batch();
    std::string end;
    append_state_table_end(end, table_);
    if (!failed()) run_.write_error = write_text(out_, end);
  }

  [[nodiscard]] bool failed() const { return run_.write_error != 0; }

 private:
  void write(Answer& answer) {
    run_.no_state.append(answer.no_state);
    if (!failed()) run_.write_error = write_text(out_, answer.text);
    answer.text.clear();
    answer.no_state = {};
  }

  // The first half here and the second in a thread of its own where the
  // machine has two cores. The model keeps no state, so each half is what
  // one thread would have written.
  void answer_in_halves(std::span<const InputRow> rows) {
    const bool shared = two_threads_ && rows.size() >= kShared;
    const std::size_t middle = shared ? rows.size() / 2 : rows.size();
    std::exception_ptr helper_failure;
    const auto second_half = [&] {
      answer_rows(columns_, rows.subspan(middle), table_, false, halves_[1]);
    };
    std::thread helper;
    if (middle < rows.size()) {
      try {
        helper = std::thread([&] {
          try {
            second_half();
          } catch (...) {
            helper_failure = std::current_exception();
          }
        });
      } catch (const std::system_error&) {
        // No thread to be had: the same work, one half after the other.
      }
    }
    std::exception_ptr own_failure;
    try {
      answer_rows(columns_, rows.first(middle), table_, false, halves_[0]);
    } catch (...) {
      own_failure = std::current_exception();
    }
    if (helper.joinable()) {
      helper.join();
    } else if (middle < rows.size() && !own_failure) {
      second_half();
    }
    if (own_failure) std::rethrow_exception(own_failure);
    if (helper_failure) std::rethrow_exception(helper_failure);
  }

  const Columns& columns_;
  std::FILE* out_;
  const StateTable table_;
  InputRun& run_;
  const bool two_threads_;
  std::vector<InputRow> batch_;
  Answer halves_[2];
  bool begun_ = false;
};

// A UTF-8 byte order mark, which spreadsheets write before "CSV UTF-8".
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

InputRun answer_state_input(std::FILE* in, std::FILE* out, double cv, Branch branch,
                            TableFormat format) {
  InputRun run;
  LineReader reader(in);
  std::string_view line;
  // Only a header that can be read is read to its end: /dev/zero has none.
  LineReader::Got got = reader.next(line, true);
  if (got == LineReader::Got::failed) {
    run.read_error = reader.error();
    return run;
  }
  if (got == LineReader::Got::line && line.starts_with(kByteOrderMark)) {
    line.remove_prefix(kByteOrderMark.size());
  }
  const std::string name_two = ": name two properties, as in T,P";
  Columns columns;
  if (got == LineReader::Got::too_long) {
    run.header_error = line_named(1) + too_long() + name_two;
  } else if (got == LineReader::Got::end || line.empty()) {
    run.header_error = line_named(1) + "no header" + name_two;
  } else {
    run.header_error = read_header(line, columns);
  }
  if (!run.header_error.empty()) return run;

  Answerer answerer(columns, out, format, run);
  std::vector<std::string_view> fields;
  // Empty lines are kept back until a line follows them: at the end they are
  // no lines at all.
  std::int64_t empty_lines = 0;
  for (std::int64_t number = 2; !answerer.failed(); ++number) {
    if (reader.waits()) answerer.answer_batch(true);
    got = reader.next(line);
    if (got == LineReader::Got::end) break;
    if (got == LineReader::Got::failed) {
      run.read_error = reader.error();
      break;
    }
    if (got == LineReader::Got::line && line.empty()) {
      ++empty_lines;
      continue;
    }
    for (; empty_lines > 0; --empty_lines) {
      answerer.add({number - empty_lines, 0, 0, cv, branch, "empty line"});
    }
    InputRow row{number, 0, 0, cv, branch, ""};
    if (got == LineReader::Got::too_long) {
      row.problem = too_long();
    } else {
      split_fields(line, fields);
      row.problem = read_row(fields, columns, row);
    }
    answerer.add(std::move(row));
    run.lines = number - 1;
  }
  answerer.finish();
  return run;
}

}  // namespace vdw::cli
