#!/usr/bin/env python3
"""Each fault planted in a copy of the real table is named by check_fluids.py, and the real
table passes.

    /usr/bin/python3 tests/data/check_fluids_test.py
"""
import importlib.util
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent


def load_checker():
    """check_fluids.py as a module, from its file: it is a script beside this test, not a
    module of any package, and the import path stays as it is."""
    spec = importlib.util.spec_from_file_location("check_fluids", HERE / "check_fluids.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


check_fluids = load_checker()

DATA = HERE.parents[1] / "data"
TABLE = (DATA / "fluids.csv").read_bytes()
SOURCES = (DATA / "fluids-sources.md").read_text(encoding="utf-8")


def line_of(name):
    """The table's line for the fluid, as text."""
    for line in TABLE.decode("utf-8").splitlines():
        if line.split(",", 1)[0] == name:
            return line
    raise KeyError(name)


def edit(name, old, new):
    """The table with old replaced by new in the fluid's line, which must hold old once."""
    line = line_of(name)
    assert line.count(old) == 1, (name, old)
    return TABLE.replace(line.encode(), line.replace(old, new).encode())


def without(name):
    return TABLE.replace(line_of(name).encode() + b"\n", b"")


# (what is wrong, table, sources, a fragment of the message that must name it)
FAULTS = [
    ("a temperature in the wrong place", edit("argon", "150.687", "1506.87"), SOURCES,
     "argon: Tc 1506.87 K lies outside"),
    ("a pressure in MPa", edit("water", ",22064000,", ",22.064,"), SOURCES,
     "water: Pc 22.064 Pa lies outside"),
    ("a molar mass in g/mol", edit("xenon", "0.131293", "131.293"), SOURCES,
     "xenon: M 131.293 kg/mol lies outside"),
    ("a number with an exponent", edit("argon", "4863000", "4.863e6"), SOURCES,
     "argon: Pc '4.863e6' is not a plain decimal"),
    ("a heat capacity below any gas's", edit("helium", ",1.5,", ",1.2,"), SOURCES,
     "helium: cv 1.2 R lies outside"),
    ("a wrong CAS check digit", edit("argon", "7440-37-1", "7440-37-2"), SOURCES,
     "argon: CAS number '7440-37-2'"),
    ("a mistyped molar mass", edit("nitrogen", "0.02801348", "0.02810348"), SOURCES,
     "nitrogen: M 0.02810348 kg/mol differs from"),
    ("an alias two fluids share", edit("isobutane", "i-butane", "butane"), SOURCES,
     "'butane' would name more than one fluid"),
    ("an alias equal to another fluid's formula", edit("water", "steam", "CO2"), SOURCES,
     "'co2' would name more than one fluid"),
    ("a name differing only in case", edit("R-32", "R32;", "r-32;"), SOURCES,
     "R-32: a name or alias repeats"),
    ("an alias that reads as constants", edit("argon", "R740", "Tc=150"), SOURCES,
     "argon: 'Tc=150' holds '='"),
    ("an empty alias", edit("argon", "R-740;R740", "R-740;;R740"), SOURCES,
     "argon: an empty alias"),
    ("an undefined source", edit("argon", "tegeler1999,tegeler1999", "tegeler1999,tegeler99"),
     SOURCES, "argon: source_M 'tegeler99' is not defined"),
    ("a defined source no fluid uses", TABLE, SOURCES + "\n- `unused2024`: nobody.\n",
     "source `unused2024` is defined but no fluid uses it"),
    ("a cv that does not follow from its cp0", edit("nitrogen", "2.5028", "2.5029"), SOURCES,
     "nitrogen: cv 2.5029 is not cp0/R - 1 = 2.5028"),
    ("a cv whose cp0 is missing", TABLE, SOURCES.replace("| oxygen | 29.376 | `janaf1998` |\n",
                                                         ""),
     "oxygen: no cp0 listed"),
    ("a cv without its source", edit("oxygen", ",janaf1998", ","), SOURCES,
     "oxygen: source_cv is empty"),
    ("a fluid without cv", edit("argon", ",1.5,tegeler", ",,tegeler"), SOURCES,
     "argon: cv is empty"),
    ("a molecule given a monatomic cv", edit("nitrogen", "2.5028,", "1.5,").replace(
        b"span2000,span2000,janaf1998", b"span2000,span2000,monatomic"), SOURCES,
     "nitrogen: only a noble gas has cv = 1.5"),
    ("a required fluid missing", without("R-32"), SOURCES,
     "the required fluid 'R-32' is missing"),
    ("a reference fluid off its published constant", edit("carbon dioxide", "304.1282",
                                                          "304.128"), SOURCES,
     "carbon dioxide: Tc 304.128 is not the published 304.1282"),
    ("a reference fluid no longer found by its formula", edit("methane", ",CH4,", ",CH3,"),
     SOURCES, "'CH4' does not find 'methane'"),
    ("two columns swapped in the header", TABLE.replace(b"Tc,Pc", b"Pc,Tc", 1), SOURCES,
     "header is"),
    ("a field missing", edit("argon", ",1.5,", ","), SOURCES, ": 10 fields, expected 11"),
    ("a byte-order mark", b"\xef\xbb\xbf" + TABLE, SOURCES, "byte-order mark"),
    ("bytes that are not UTF-8", TABLE.replace(b"trans-1,3,3,3", b"trans\xff1,3,3,3"), SOURCES,
     "not UTF-8"),
]


class CheckFluids(unittest.TestCase):
    def test_the_table_passes(self):
        self.assertEqual(check_fluids.problems(TABLE, SOURCES), [])

    def test_each_planted_fault_is_named(self):
        for what, table, sources, fragment in FAULTS:
            with self.subTest(what):
                found = check_fluids.problems(table, sources)
                self.assertTrue(any(fragment in p for p in found), found)

    def test_a_formula_isomers_share_finds_none_and_a_unique_one_finds_its_fluid(self):
        fluids = [{"name": n, "formula": f, "aliases": a} for n, f, a in [
            ("n-butane", "C4H10", ["butane"]), ("isobutane", "C4H10", []),
            ("water", "H2O", ["steam"])]]
        keys = check_fluids.lookup_keys(fluids)
        self.assertNotIn("c4h10", keys)
        self.assertEqual(keys["h2o"], ["water"])
        self.assertEqual(keys["butane"], ["n-butane"])

    def test_the_command_exits_1_and_names_the_fault_on_stderr(self):
        script = HERE / "check_fluids.py"
        with tempfile.TemporaryDirectory() as tmp:
            bad = Path(tmp) / "fluids.csv"
            bad.write_bytes(edit("argon", "7440-37-1", "7440-37-2"))
            run = subprocess.run([sys.executable, str(script), str(bad),
                                  str(DATA / "fluids-sources.md")],
                                 capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        argon = TABLE.decode("utf-8").splitlines().index(line_of("argon")) + 1
        self.assertIn(f"{bad}:{argon}: argon: CAS number", run.stderr)
        good = subprocess.run([sys.executable, str(script)], capture_output=True, text=True)
        self.assertEqual((good.returncode, good.stderr), (0, ""))
        self.assertRegex(good.stdout, r"\d+ fluids, no problems")


if __name__ == "__main__":
    unittest.main()
