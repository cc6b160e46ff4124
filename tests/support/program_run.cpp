/*
 * Runs the built program as a child process and collects how it ended and what it wrote. run_in
 * goes through std::system and /bin/sh, handing paths and the script over in environment
 * variables. run_into_closed_pipe forks and execs directly, so that standard output can be a pipe
 * with no reader. program_for_all_users and good_run build their results once, in function-local
 * statics, on their first call.
 */
#include "support/program_run.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>

namespace vdw::test {

ProgramRun run_in(const std::filesystem::path& workdir, const std::string& script) {
  const TempDir capture;
  const auto out = capture.path() / "stdout";
  const auto err = capture.path() / "stderr";
  // Passing everything through the environment spares us quoting paths and scripts.
  setenv("VDW", VDW_THERMO_PATH, 1);
  setenv("VDW_WORKDIR", workdir.c_str(), 1);
  setenv("VDW_SCRIPT", script.c_str(), 1);
  setenv("VDW_OUT", out.c_str(), 1);
  setenv("VDW_ERR", err.c_str(), 1);
  const int status =
      std::system(R"(cd "$VDW_WORKDIR" && /bin/sh -c "$VDW_SCRIPT" >"$VDW_OUT" 2>"$VDW_ERR")");

  ProgramRun run;
  // std::system returns -1 when no shell could be started; any end other than a normal exit leaves
  // exit_status at -1.
  if (status != -1 && WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

const std::filesystem::path& program_for_all_users() {
  namespace fs = std::filesystem;
  static const TempDir dir;
  static const fs::path copy = [] {
    fs::path path = dir.path() / "vdw-thermo";
    fs::copy_file(VDW_THERMO_PATH, path);
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return path;
  }();
  return copy;
}

ProgramRun run_into_closed_pipe(const std::filesystem::path& workdir) {
  const TempDir capture;
  const auto err = capture.path() / "stderr";
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  // Closing the read end before the fork leaves the pipe with no reader, so the child's first
  // write to standard output raises SIGPIPE or fails with EPIPE.
  close(pipe_ends[0]);

  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err_fd < 0 || chdir(workdir.c_str()) != 0 || dup2(pipe_ends[1], STDOUT_FILENO) < 0 ||
        dup2(err_fd, STDERR_FILENO) < 0) {
      _exit(127);
    }
    signal(SIGPIPE, SIG_DFL);  // an ignored SIGPIPE would be inherited through exec
    execl(VDW_THERMO_PATH, VDW_THERMO_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent closes its copy of the write end, leaving only the child's.
  close(pipe_ends[1]);
  int status = 0;
  ProgramRun run;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  run.err = read_file(err);
  return run;
}

const GoodRun& good_run() {
  static const GoodRun run;
  return run;
}

}  // namespace vdw::test
