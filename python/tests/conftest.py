"""The package's tests, run against the installed wheel (never this tree):
ctest's python checks build the wheel, install it into a fresh virtual
environment and run pytest there with --import-mode=importlib, so nothing
puts python/ on sys.path.

The comparisons with the C++ library run the vdw-thermo program that the
same build made, named by the environment variable VDW_THERMO (ctest sets it),
and parse the numbers it prints in their shortest exact form: equal floats
are the same doubles.
"""

import csv
import io
import json
import os
import shutil
import subprocess

import pytest


class Program:
    def __init__(self, path):
        self.path = path

    def run(self, *args, status=0):
        done = subprocess.run([self.path, *args], capture_output=True, text=True)
        assert done.returncode == status, done.stderr
        return done

    def csv(self, *args):
        """The rows of a CSV the program prints, as dicts of floats (None for empty)."""
        rows = csv.DictReader(io.StringIO(self.run(*args, "--format", "csv").stdout))
        return [{k: float(v) if v not in ("",) else None for k, v in row.items()} for row in rows]

    def state(self, *given, cv=None):
        extra = ["--cv", repr(cv)] if cv is not None else []
        return json.loads(self.run("state", "--format", "json", *extra, *given).stdout)

    def state_error(self, *given):
        """The reason the program gives for a pair with no state."""
        err = self.run("state", *given, status=2).stderr.strip()
        prefix = f"vdw-thermo: no state with {given[0]} and {given[1]}: "
        assert err.startswith(prefix), err
        return err[len(prefix):]


@pytest.fixture(scope="session")
def program():
    path = os.environ.get("VDW_THERMO") or shutil.which("vdw-thermo")
    if not path:
        pytest.skip("no vdw-thermo program to compare with (set VDW_THERMO)")
    return Program(path)
