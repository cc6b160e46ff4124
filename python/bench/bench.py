"""The package's array calls against the same loops in C++.

    python bench.py VDW_BENCH

VDW_BENCH is the benchmark program of a release build
(build/release/bench/vdw_bench). Each side runs its loop over the same one
million inputs (bench/array_bench.cpp makes the same doubles), five times;
the table gives the median CPU time of each and their ratio, which the
package keeps at 1.3 at most. Run it with the interpreter the package is
installed for.
"""

import json
import statistics
import subprocess
import sys
import time

import numpy as np

import vdw_thermo

N = 1_000_000
REPEATS = 5


def temperatures():
    return 0.01 + 0.98 * (np.arange(N, dtype=np.float64) / (N - 1))


def grid():
    i = np.arange(N)
    T = 0.5 + 1.5 * ((i % 1000).astype(np.float64) / 999)
    P = 0.01 + 1.99 * ((i // 1000).astype(np.float64) / 999)
    return T, P


# name in the C++ benchmark -> (what, the package's call)
CASES = {
    "BM_ArraySaturation": ("saturation(T=...) over 1e6 temperatures",
                           lambda: (lambda T: lambda: vdw_thermo.saturation(T=T))(temperatures())),
}
if hasattr(vdw_thermo, "state"):
    CASES["BM_ArrayStateTP"] = ("state(T=..., P=...) over 1e6 (T, P)",
                                lambda: (lambda TP: lambda: vdw_thermo.state(T=TP[0], P=TP[1]))(grid()))


def python_seconds(call):
    times = []
    for _ in range(REPEATS):
        start = time.process_time()
        call()
        times.append(time.process_time() - start)
    return statistics.median(times)


def cpp_seconds(vdw_bench):
    done = subprocess.run(
        [vdw_bench, "--benchmark_filter=^BM_Array", f"--benchmark_repetitions={REPEATS}",
         "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
        check=True, capture_output=True, text=True)
    seconds = {}
    for run in json.loads(done.stdout)["benchmarks"]:
        if run.get("aggregate_name") == "median":
            unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
            seconds[run["run_name"]] = run["cpu_time"] * unit
    return seconds


def main():
    cpp = cpp_seconds(sys.argv[1])
    print("| call | C++ loop | vdw_thermo | ratio |")
    print("|---|---|---|---|")
    worst = 0.0
    for name, (what, make) in CASES.items():
        py = python_seconds(make())
        ratio = py / cpp[name]
        worst = max(worst, ratio)
        print(f"| {what} | {cpp[name] * 1e3:.0f} ms | {py * 1e3:.0f} ms | {ratio:.2f} |")
    return 0 if worst <= 1.3 else 1


if __name__ == "__main__":
    sys.exit(main())
