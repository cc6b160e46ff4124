"""The package's array calls against the same loops in C++.

    python bench.py VDW_BENCH

VDW_BENCH is the benchmark program of a release build
(build/release/bench/vdw_bench). Each side runs its loop over the same one
million inputs, or for each of the 21 pairs the same 100,000 states
(bench/array_bench.cpp makes the same doubles), five times;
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


N_PAIR = 100_000


def pair_sample():
    """Each property of the 100,000 states that every pair is timed on:
    every other one from a grid of 250 by 200 (T, P) from (0.5, 0.01) to
    (2, 2), the others mixtures from a grid of 250 by 200 (T, x) from (0.3, 0)
    to (0.99, 1), as bench/array_bench.cpp makes them."""
    i = np.arange(N_PAIR)
    j = i // 2
    column = (j % 250).astype(np.float64)
    row = (j // 250).astype(np.float64)
    even = i % 2 == 0
    one_phase = vdw_thermo.state(T=(0.5 + 1.5 * (column / 249))[even],
                                 P=(0.01 + 1.99 * (row / 199))[even])
    mixtures = vdw_thermo.state(T=(0.3 + 0.69 * (column / 249))[~even], x=(row / 199)[~even])
    values = {}
    for name in "TPVuhsx":
        both = np.empty(N_PAIR)
        both[even] = getattr(one_phase, name)
        both[~even] = getattr(mixtures, name)
        values[name] = both
    return values


def pair_case(pair):
    """The call that times `pair` (as "Ph") on the sample, made once."""
    def make():
        values = pair_sample()
        given = {pair[0]: values[pair[0]], pair[1]: values[pair[1]]}
        return lambda: vdw_thermo.state(**given)
    return make


# name in the C++ benchmark -> (what, the package's call)
CASES = {
    "BM_ArraySaturation": ("saturation(T=...) over 1e6 temperatures",
                           lambda: (lambda T: lambda: vdw_thermo.saturation(T=T))(temperatures())),
}
if hasattr(vdw_thermo, "state"):
    CASES["BM_ArrayStateTP"] = ("state(T=..., P=...) over 1e6 (T, P)",
                                lambda: (lambda TP: lambda: vdw_thermo.state(T=TP[0], P=TP[1]))(grid()))
if hasattr(vdw_thermo, "pairs"):
    for pair, *_ in vdw_thermo.pairs():
        CASES["BM_ArrayPair/" + pair] = (f"state({pair[0]}=..., {pair[1]}=...) over 1e5 states",
                                         pair_case(pair))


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
