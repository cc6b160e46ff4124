// A seeded mutation fuzz of the whole command line and of the file that
// `state --input` reads, run in-process for a bounded time: a case is a list
// of words after the program's name and the content of a file, both grown
// from seeds by random mutations. Built with the sanitizers, where a crash,
// a leak or undefined behaviour ends the run with the case that caused it;
// beyond that every run must return 0, 1 or 2, throw nothing, and leave a
// table of states that other programs can read.
//
//   vdw_fuzz [SECONDS [SEED]]
//
// The files a case names are kept in a folder of the fuzz's own: the chart
// goes to out.csv there and --input reads input.csv there (or, for "-",
// standard input, which is that file), so that no mutation can write or read
// anywhere else. Tables and isoline lists are cut short, to keep each case
// within milliseconds.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define VDW_FUZZ_SANITIZED 1
#endif

namespace {

namespace fs = std::filesystem;

struct Case {
  std::vector<std::string> words;
  std::string input;
};

// What the seeds and the mutations are made of.
const std::vector<std::string> kWords = {"table",
                                         "state",
                                         "chart",
                                         "--help",
                                         "-h",
                                         "--version",
                                         "-V",
                                         "--by",
                                         "pressure",
                                         "temperature",
                                         "--from",
                                         "--to",
                                         "--step",
                                         "--format",
                                         "text",
                                         "csv",
                                         "json",
                                         "--cv",
                                         "--isotherm",
                                         "--isobar",
                                         "--branch",
                                         "liquid",
                                         "vapour",
                                         "--input",
                                         "-",
                                         "input.csv",
                                         "-o",
                                         "--output",
                                         "--diagram",
                                         "hs",
                                         "ts",
                                         "ph",
                                         "pv",
                                         "pt",
                                         "zp",
                                         "--isotherms",
                                         "--isobars",
                                         "--qualities",
                                         "--isochores",
                                         "--isentropes",
                                         "--isenthalps",
                                         "T=0.9",
                                         "P=0.5",
                                         "V=2",
                                         "u=1",
                                         "h=2",
                                         "s=4",
                                         "x=0.5",
                                         "--",
                                         "--format=csv",
                                         "--format=json",
                                         "-o-",
                                         "--cv=2.5",
                                         "0.6,0.8,1.2"};
const std::vector<std::string> kNumbers = {"0",         "-0",
                                           "1",         "0.5",
                                           "0.9",       "1e6",
                                           "1e400",     "1e-400",
                                           "7.17e-146", "0.01",
                                           "1e-9",      "2e6",
                                           "1e308",     "-1",
                                           "nan",       "inf",
                                           "0x1p3",     "1/3",
                                           "+0.6",      "0.333333333333333333",
                                           "4.9e-324",  "99999999999999999999"};
const std::vector<std::string> kFields = {"T",
                                          "P",
                                          "V",
                                          "u",
                                          "h",
                                          "s",
                                          "x",
                                          "cv",
                                          "branch",
                                          "liquid",
                                          "vapour",
                                          ",",
                                          "\n",
                                          "\r\n",
                                          "\r",
                                          std::string(1, '\0'),
                                          "\xEF\xBB\xBF",
                                          "\"",
                                          "\\",
                                          " "};

const std::vector<Case> kSeeds = {
    {{"state", "--input", "input.csv"}, "T,P\n0.9,0.5\n0.5,0.8\n"},
    {{"state", "--input", "input.csv", "--format", "csv"},
     "branch,P,cv,T\r\nliquid,0.6,,0.9\r\n,0.5,2.5,0.005\r\n\r\n"},
    {{"state", "--format", "json", "--input", "-"}, "\xEF\xBB\xBFh,s\n2,4\n-1.2,-5\n"},
    {{"state", "--input=input.csv", "--branch", "vapour"}, "P,x\n7.17e-146,0\n0.5,1\n"},
    {{"state", "--input", "input.csv", "--format=json"}, "T,h\n0.9,2\n0.7,x\n"},
    {{"state", "--input", "input.csv", "--cv", "3"}, "u,V\n1,2\n\n0.5,0.4\n"},
    {{"state", "T=0.9", "P=0.5"}, ""},
    {{"state", "--format", "csv", "V=2", "x=0.5"}, ""},
    {{"state", "T=0.9", "h=2", "--branch", "liquid"}, ""},
    {{"table", "--from", "0.5", "--to", "1", "--step", "0.01"}, ""},
    {{"table", "--by", "pressure", "--format", "json"}, ""},
    {{"table", "--isotherm", "0.9", "--from", "0.1", "--to", "2", "--format", "csv"}, ""},
    {{"table", "--isobar", "0.5", "--cv", "2.5"}, ""},
    {{"chart", "-o", "-"}, ""},
    {{"chart", "--diagram", "pv", "--isotherms", "0.7,0.9,1.2", "-o", "-"}, ""},
    {{"chart", "--diagram", "hs", "--isobars", "0.5", "-o", "out.csv"}, ""},
    {{"chart", "--diagram=ts", "--qualities", "0.2,0.8", "--cv", "2.5"}, ""},
    {{}, ""},
    {{"--help", "table"}, ""},
    {{"-V"}, ""},
};

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : random_(seed) {}

  Case next() {
    Case c = kSeeds[below(kSeeds.size())];
    const std::size_t times = 1 + below(4);
    // Half the cases keep a command line that reads the file, and change only it.
    const bool input_only = below(2) == 0 && !c.input.empty();
    for (std::size_t i = 0; i < times; ++i) {
      if (input_only || below(2) == 0) {
        mutate_text(c.input, kFields);
      } else {
        mutate_words(c.words);
      }
    }
    return c;
  }

 private:
  std::size_t below(std::size_t n) { return n == 0 ? 0 : random_() % n; }

  const std::string& any(const std::vector<std::string>& list) { return list[below(list.size())]; }

  void mutate_words(std::vector<std::string>& words) {
    const std::size_t at = below(words.size() + 1);
    switch (below(6)) {
      case 0:
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), any(kWords));
        break;
      case 1:
        if (at < words.size()) words.erase(words.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 2:
        if (at < words.size()) words[at] = any(kWords);
        break;
      case 3:
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), any(kNumbers));
        break;
      case 4:
        if (at < words.size()) words[at] += (below(2) == 0 ? "=" : "") + any(kNumbers);
        break;
      default:
        if (at < words.size()) mutate_text(words[at], kNumbers);
        break;
    }
    // The program's arguments end at a NUL, as exec would cut them.
    for (std::string& word : words) word.resize(std::strlen(word.c_str()));
  }

  void mutate_text(std::string& text, const std::vector<std::string>& pieces) {
    const std::size_t at = below(text.size() + 1);
    switch (below(8)) {
      case 0:  // a byte changed
        if (at < text.size()) text[at] = static_cast<char>(random_());
        break;
      case 1:  // a byte added
        text.insert(at, 1, static_cast<char>(random_()));
        break;
      case 2:  // some bytes removed
        text.erase(at, below(8) + 1);
        break;
      case 3:
        text.insert(at, any(pieces));
        break;
      case 4:
        text.insert(at, any(kNumbers));
        break;
      case 5: {  // a piece of it repeated, as far as the longest line and beyond
        const std::string piece = text.substr(at, below(16) + 1);
        const std::size_t times =
            below(2) == 0 ? below(8) + 1 : 4096 / (piece.size() + 1) + below(8);
        for (std::size_t i = 0; i < times && text.size() < 100000; ++i) text.insert(at, piece);
        break;
      }
      case 6:  // a line of its own
        text.insert(at, "\n" + any(kNumbers) + "," + any(kNumbers) + "\n");
        break;
      default:  // lines cut or doubled
        text.insert(at, below(2) == 0 ? "\n" : "\n\n");
        break;
    }
  }

  std::mt19937_64 random_;
};

// The case as it can be typed again: each word and the file escaped as C.
std::string shown(const Case& c) {
  const auto escaped = [](std::string_view text) {
    std::string out;
    for (const char ch : text) {
      const auto byte = static_cast<unsigned char>(ch);
      if (byte >= 0x20 && byte < 0x7F && ch != '\\' && ch != '"') {
        out += ch;
      } else {
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02x", byte);
        out += code;
      }
    }
    return out;
  };
  std::string text = "words:";
  for (const std::string& word : c.words) text += " \"" + escaped(word) + "\"";
  return text + "\ninput.csv: \"" + escaped(c.input) + "\"\n";
}

// The case being run, for the sanitizers' report and the alarm.
char current_case[1 << 17];

void print_current_case() {
  const std::size_t length = std::strlen(current_case);
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, current_case, length);
}

void on_alarm(int /*signal_number*/) {
  constexpr char kSlow[] = "vdw_fuzz: a case ran for more than 60 s:\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kSlow, sizeof kSlow - 1);
  print_current_case();
  _exit(1);
}

// Keeps each case within milliseconds and within the fuzz's own folder.
void sandbox(vdw::cli::Request& request) {
  if (auto* chart = std::get_if<vdw::cli::ChartCommand>(&request)) {
    if (chart->output != "-") chart->output = "out.csv";
    for (auto& list : chart->lists) {
      if (list && list->size() > 4) list->resize(4);
    }
  }
  if (auto* table = std::get_if<vdw::cli::TableCommand>(&request)) {
    table->steps.count = std::min<std::int64_t>(table->steps.count, 200);
  }
  if (auto* state = std::get_if<vdw::cli::StateCommand>(&request)) {
    if (!state->input.empty() && state->input != "-") state->input = "input.csv";
  }
}

// What is wrong with a CSV row of a table of states, or "": the line, 17
// properties, the phase and the problem make 19 commas outside quotes.
std::string csv_row_error(const std::string& line) {
  int commas = 0;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) ++commas;
  }
  return commas == 19 && !quoted ? "" : "a CSV row of the wrong shape: " + line;
}

// What is wrong with the rows of a JSON table of states, or "": one row a
// line (a quote inside a problem is escaped), a comma after each but the last.
std::string json_rows_error(const std::vector<std::string>& lines) {
  if (lines.front() != "[" || lines.back() != "]") return "no JSON array";
  if (lines.size() == 3 && lines[1].empty()) return "";  // no rows
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    const bool shaped = line.starts_with("  {\"line\": ") &&
                        line.find("{\"line\": ", 3) == std::string::npos &&
                        line.ends_with(i + 2 == lines.size() ? "}" : "},");
    if (!shaped) return "a JSON row out of place: " + line;
  }
  return "";
}

// What is wrong with a table of states that `state --input` wrote, or "".
std::string table_error(const std::string& text, vdw::TableFormat format) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.empty()) return "no header";
  if (format == vdw::TableFormat::json) return json_rows_error(lines);
  if (format != vdw::TableFormat::csv) return "";
  for (const std::string& line : lines) {
    if (std::string error = csv_row_error(line); !error.empty()) return error;
  }
  return "";
}

int run_case(const Case& c) {
  {
    std::ofstream file("input.csv", std::ios::binary | std::ios::trunc);
    file << c.input;
  }
  std::vector<std::string> words = c.words;
  words.insert(words.begin(), "vdw-thermo");
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  vdw::cli::Request request =
      vdw::cli::parse_command_line(static_cast<int>(words.size()), argv.data());
  sandbox(request);
  // Standard input is the file too; standard output and error go to files.
  if (std::freopen("input.csv", "rb", stdin) == nullptr ||
      std::freopen("out.txt", "wb", stdout) == nullptr ||
      std::freopen("err.txt", "wb", stderr) == nullptr) {
    std::perror("vdw_fuzz: standard streams");
    std::exit(2);
  }
  const int status = vdw::cli::run(request, false);
  std::fflush(stdout);
  std::fflush(stderr);
  if (status < 0 || status > 2) return 1;
  const auto* state = std::get_if<vdw::cli::StateCommand>(&request);
  if (state != nullptr && !state->input.empty() && status != 2) {
    std::ifstream out("out.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(out), {}};
    if (const std::string error = table_error(text, state->format); !error.empty()) {
      std::snprintf(current_case + std::strlen(current_case),
                    sizeof current_case - std::strlen(current_case), "%.200s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  // The messages of the runs go to files; the fuzz's own, and the
  // sanitizers' reports with the case that caused them, to what was standard
  // error.
  const int report_fd = dup(STDERR_FILENO);
  if (report_fd < 0 || dup2(report_fd, 100) < 0) return 2;
  close(report_fd);
#ifdef VDW_FUZZ_SANITIZED
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(100)));
  __sanitizer_set_death_callback([] {
    constexpr char kCase[] = "vdw_fuzz: the case:\n";
    [[maybe_unused]] const ssize_t written = write(100, kCase, sizeof kCase - 1);
    [[maybe_unused]] const ssize_t more = write(100, current_case, std::strlen(current_case));
  });
#endif
  std::signal(SIGALRM, on_alarm);

  // On tmpfs where there is one: every chart is flushed to stable storage.
  std::error_code error;
  const fs::path base = fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                            ? fs::path("/dev/shm")
                            : fs::temp_directory_path();
  const fs::path dir = base / ("vdw-fuzz-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);

  Mutator mutator(seed);
  const auto start = std::chrono::steady_clock::now();
  long cases = 0;
  int failures = 0;
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
         seconds) {
    const Case c = mutator.next();
    std::snprintf(current_case, sizeof current_case, "%s", shown(c).c_str());
    alarm(60);
    int failed = 0;
    try {
      failed = run_case(c);
    } catch (const std::bad_alloc&) {
      // Out of memory is the program's to report, as main does.
    } catch (const std::exception& e) {
      std::snprintf(current_case + std::strlen(current_case),
                    sizeof current_case - std::strlen(current_case), "threw: %.200s\n", e.what());
      failed = 1;
    }
    alarm(0);
    ++cases;
    if (failed != 0) {
      ++failures;
      constexpr char kFailed[] = "vdw_fuzz: a case failed:\n";
      [[maybe_unused]] const ssize_t written = write(100, kFailed, sizeof kFailed - 1);
      [[maybe_unused]] const ssize_t more = write(100, current_case, std::strlen(current_case));
      if (failures >= 10) break;
    }
  }
  fs::current_path(base);
  fs::remove_all(dir);
  char summary[160];
  const int length =
      std::snprintf(summary, sizeof summary, "vdw_fuzz: %ld cases, seed %llu, %d failed\n", cases,
                    static_cast<unsigned long long>(seed), failures);
  [[maybe_unused]] const ssize_t written = write(100, summary, static_cast<std::size_t>(length));
  return failures == 0 ? 0 : 1;
}
