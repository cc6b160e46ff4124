// state --input at scale: a million lines of (T, P), of (P, h) and of (h, s)
// read and answered, and the program's peak memory for ten million lines
// against ten.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/state_input.hpp"
#include "vdw/model/pairs.hpp"

namespace {

// A file of `text` that lives as long as the object.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string_view text) {
    std::FILE* file = fdopen(mkstemp(path_), "wb");
    if (file == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  ~TemporaryFile() { unlink(path_); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  [[nodiscard]] const char* path() const { return path_; }

 private:
  char path_[32] = "/tmp/vdw-bench-XXXXXX";
};

// A million (T, P) lines spread over the liquid, the vapour and the
// supercritical fluid, from T = 0.3 to 3 and P = 0.01 to 5, as six-digit
// decimals; the same on every run (a fixed linear congruential sequence).
std::string million_lines() {
  std::string text = "T,P\n";
  std::uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005U + 1442695040888963407U;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  char line[64];
  for (int i = 0; i < 1'000'000; ++i) {
    const double T = 0.3 + 2.7 * next();
    const double P = 0.01 + 4.99 * next();
    const int length = std::snprintf(line, sizeof line, "%.6g,%.6g\n", T, P);
    text.append(line, static_cast<std::size_t>(length));
  }
  return text;
}

// A million lines of the pair (first, second), from the states of the same
// (T, P) sequence, a fourth of them (those below the critical temperature
// among every fourth) turned into mixtures of that T and a quality from the
// sequence, so that the two-phase region takes its share; each value as a
// ten-digit decimal, with cv 1.5, as state --input
// reads it. first: P for (P, h), h for (h, s).
std::string million_lines_of(vdw::Property first) {
  const vdw::Fluid fluid{1.5};
  const bool Ph = first == vdw::Property::P;
  std::string text = Ph ? "P,h\n" : "h,s\n";
  std::uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005U + 1442695040888963407U;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  char line[64];
  for (int i = 0; i < 1'000'000; ++i) {
    const double T = 0.3 + 2.7 * next();
    const double P = 0.01 + 4.99 * next();
    const bool mixture = i % 4 == 0 && T < 1;
    const vdw::States states =
        mixture ? vdw::states_from(fluid, vdw::Property::T, T, vdw::Property::x, next())
                : vdw::states_from(fluid, vdw::Property::T, T, vdw::Property::P, P);
    const vdw::State& st = states.states[0];
    const int length =
        std::snprintf(line, sizeof line, "%.10g,%.10g\n", Ph ? st.P : st.h, Ph ? st.h : st.s);
    text.append(line, static_cast<std::size_t>(length));
  }
  return text;
}

// What was written: its size and a checksum of its bytes, kept by a stream
// that stores nothing, so that the memory of 300 MB of output is not timed.
struct Written {
  std::uint64_t size = 0;
  std::uint64_t checksum = 0;
};

ssize_t count_write(void* cookie, const char* data, std::size_t size) {
  auto& written = *static_cast<Written*>(cookie);
  // Word by word, with the word's place: cheap beside the formatting.
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, data + i, 8);
    written.checksum += word * (written.size + i + 1);
  }
  for (; i < size; ++i) {
    written.checksum += static_cast<unsigned char>(data[i]) * (written.size + i + 1);
  }
  written.size += size;
  return static_cast<ssize_t>(size);
}

// The answer to the file `path` in `format`, as what was written.
Written answer(const char* path, vdw::TableFormat format) {
  Written written;
  std::FILE* in = std::fopen(path, "rb");
  std::FILE* sink = fopencookie(&written, "w", {nullptr, count_write, nullptr, nullptr});
  if (in != nullptr && sink != nullptr) {
    vdw::cli::answer_state_input(in, sink, 1.5, vdw::Branch::stable, format);
  }
  if (sink != nullptr) std::fclose(sink);
  if (in != nullptr) std::fclose(in);
  return written;
}

// CPU time of reading the million lines and writing every property of each
// state; the check compares what each run wrote with a direct call's.
void BM_StateInputMillion(benchmark::State& state, const TemporaryFile& input,
                          vdw::TableFormat format) {
  std::uint64_t size = 0;
  std::uint64_t checksum = 0;
  for (auto _ : state) {
    const Written written = answer(input.path(), format);
    size += written.size;
    checksum += written.checksum;
  }
  const Written direct = answer(input.path(), format);
  const auto runs = static_cast<std::uint64_t>(state.iterations());
  if (size != runs * direct.size || checksum != runs * direct.checksum ||
      direct.size < std::uint64_t{1'000'000} * 100) {
    state.SkipWithError("the timed runs' output differs from a direct call's");
  }
  state.counters["lines"] = 1'000'000;
}

// (T, P) as it has always been timed, and the pairs whose states take a
// search: (P, h) along an isobar, (h, s) along an isentrope. The files are
// written once, before the first run, and not timed.
void BM_StateInputMillion_TP(benchmark::State& state, vdw::TableFormat format) {
  static const TemporaryFile input(million_lines());
  BM_StateInputMillion(state, input, format);
}
void BM_StateInputMillion_of(benchmark::State& state, vdw::Property first) {
  static const TemporaryFile Ph(million_lines_of(vdw::Property::P));
  static const TemporaryFile hs(million_lines_of(vdw::Property::h));
  BM_StateInputMillion(state, first == vdw::Property::P ? Ph : hs, vdw::TableFormat::csv);
}

// The CPU time of the whole process: the answers are shared by two threads.
BENCHMARK_CAPTURE(BM_StateInputMillion_TP, csv, vdw::TableFormat::csv)
    ->Name("BM_StateInputMillion/csv")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StateInputMillion_TP, text, vdw::TableFormat::text)
    ->Name("BM_StateInputMillion/text")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StateInputMillion_of, Ph, vdw::Property::P)
    ->Name("BM_StateInputMillion/Ph_csv")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StateInputMillion_of, hs, vdw::Property::h)
    ->Name("BM_StateInputMillion/hs_csv")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The lines the memory runs repeat in turn: a liquid, a vapour, a
// supercritical fluid, a metastable state's neighbours, a line with no state
// and one that cannot be read.
constexpr const char* kRepeatedLines[] = {"0.9,0.5",   "0.5,0.8", "1.5,2",     "0.95,0.8",
                                          "0.7,0.2",   "3,5",     "0.005,0.5", "0.9,0.5x",
                                          "0.85,0.45", "1.1,0.3"};
constexpr std::size_t kRepeated = std::size(kRepeatedLines);

// What the program writes after each line's number, for each of
// kRepeatedLines in turn: from a direct call.
std::vector<std::string> expected_rows() {
  std::string text = "T,P\n";
  for (const char* line : kRepeatedLines) text.append(line).append("\n");
  const TemporaryFile input(text);
  const TemporaryFile output("");
  std::FILE* in = std::fopen(input.path(), "rb");
  std::FILE* out = std::fopen(output.path(), "wb");
  vdw::cli::answer_state_input(in, out, 1.5, vdw::Branch::stable, vdw::TableFormat::csv);
  std::fclose(in);
  std::fclose(out);
  std::FILE* written = std::fopen(output.path(), "rb");
  std::vector<std::string> rows;
  char line[4096];
  while (std::fgets(line, sizeof line, written) != nullptr) {
    const std::string_view row(line);
    rows.emplace_back(row.substr(row.find(',')));
  }
  std::fclose(written);
  rows.erase(rows.begin());  // the header
  return rows;
}

// The peak resident memory of the process `pid` so far, in kB, from
// /proc/PID/status. Not the rusage of wait4: that starts from what the
// process held before it ran the program (this one's memory, after fork).
long peak_kilobytes(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  std::FILE* status = std::fopen(path.c_str(), "r");
  if (status == nullptr) return 0;
  long peak = 0;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
  }
  std::fclose(status);
  return peak;
}

// Writes the header and `lines` of kRepeatedLines in turn to `fd`.
void feed_lines(int fd, std::int64_t lines) {
  std::string chunk = "T,P\n";
  for (std::int64_t line = 0; line < lines; ++line) {
    chunk.append(kRepeatedLines[static_cast<std::size_t>(line) % kRepeated]).append("\n");
    if (chunk.size() < 65536 && line + 1 < lines) continue;
    for (std::string_view rest = chunk; !rest.empty();) {
      const ssize_t written = write(fd, rest.data(), rest.size());
      if (written <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
    chunk.clear();
  }
}

// The program's rows, read as they come: each must hold its line number and
// then the direct call's text for that line.
class RowCheck {
 public:
  explicit RowCheck(const std::vector<std::string>& expected) : expected_(expected) {}

  // Takes what was read; returns the number of rows so far.
  std::int64_t take(std::string_view text) {
    pending_.append(text);
    std::size_t start = 0;
    for (std::size_t end = 0; (end = pending_.find('\n', start)) != std::string::npos;
         start = end + 1) {
      if (rows_++ < 0) continue;  // the header
      const std::string_view row(pending_.data() + start, end + 1 - start);
      const std::string number = std::to_string(rows_ + 1);
      as_expected_ =
          as_expected_ && row.starts_with(number) &&
          row.substr(number.size()) == expected_[static_cast<std::size_t>(rows_ - 1) % kRepeated];
    }
    pending_.erase(0, start);
    return rows_;
  }

  [[nodiscard]] bool as_expected(std::int64_t lines) const {
    return as_expected_ && rows_ == lines && pending_.empty();
  }

 private:
  const std::vector<std::string>& expected_;
  std::string pending_;
  std::int64_t rows_ = -1;
  bool as_expected_ = true;
};

// The built program's run on `lines` lines through a pipe, answered in CSV
// through another: its peak resident memory once it has written its last
// row, and whether every row it wrote is the direct call's for its line.
// The program answers what it has read whenever its input pauses: the input
// stays open until the last row is in and the memory read, so that the
// program is still there to be asked (after a minute without a row it is
// closed anyway).
struct ProgramRun {
  long peak_kilobytes = 0;
  bool as_expected = false;
};

ProgramRun run_program(std::int64_t lines, const std::vector<std::string>& expected) {
  int input[2];
  int output[2];
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    if (dup2(input[0], STDIN_FILENO) < 0 || dup2(output[1], STDOUT_FILENO) < 0) _exit(127);
    execl(VDW_THERMO_PATH, VDW_THERMO_PATH, "state", "--input", "-", "--format", "csv",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  std::thread writer(feed_lines, input[1], lines);
  const auto end_input = [&writer, &input] {
    if (!writer.joinable()) return;
    writer.join();
    close(input[1]);
  };
  RowCheck check(expected);
  long peak = 0;
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    pollfd ready = {output[0], POLLIN, 0};
    if (poll(&ready, 1, 60'000) == 0) end_input();
    const ssize_t got = read(output[0], buffer.data(), buffer.size());
    if (got <= 0) break;
    if (check.take({buffer.data(), static_cast<std::size_t>(got)}) == lines && peak == 0) {
      peak = peak_kilobytes(child);
      end_input();
    }
  }
  end_input();
  close(output[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return {};
  // Status 1: a line with no state and one that cannot be read.
  const bool ended_well = WIFEXITED(status) && WEXITSTATUS(status) == 1;
  return {peak, check.as_expected(lines) && ended_well && peak > 0};
}

// The program's peak resident memory for ten million lines against ten:
// streamed, the two differ by no more than the batches' text. The runs are
// checked row by row against a direct call; a difference of more than 8 MB
// is an error too, the memory no longer bounded.
void BM_StateInputMemory(benchmark::State& state) {
  const std::vector<std::string> expected = expected_rows();
  ProgramRun few;
  ProgramRun many;
  for (auto _ : state) {
    few = run_program(10, expected);
    many = run_program(10'000'000, expected);
  }
  state.counters["peak_kB_10_lines"] = static_cast<double>(few.peak_kilobytes);
  state.counters["peak_kB_1e7_lines"] = static_cast<double>(many.peak_kilobytes);
  if (expected.size() != kRepeated || !few.as_expected || !many.as_expected) {
    state.SkipWithError("the program's rows differ from a direct call's");
  } else if (many.peak_kilobytes - few.peak_kilobytes > 8L * 1024) {
    state.SkipWithError("ten million lines took more than 8 MB beyond ten lines' memory");
  }
}
BENCHMARK(BM_StateInputMemory)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
