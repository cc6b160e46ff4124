#!/usr/bin/env python3
"""Checks the table of real fluids, data/fluids.csv, against its sources.

    /usr/bin/python3 tests/data/check_fluids.py [TABLE [SOURCES]]

TABLE and SOURCES default to data/fluids.csv and data/fluids-sources.md of the checkout this
script lies in. Prints one line a problem on stderr, as FILE:LINE: FLUID: what is wrong, and
exits 1 if there is any; otherwise prints a one-line summary and exits 0. Exits 2 on a usage
error. Needs Python's standard library only.

What it checks: the header; UTF-8 without a byte-order mark; every field of every row; plain
decimals in SI units within plausible ranges; CAS check digits; the molar mass against the
formula; that every name, alias and formula used for look-up names one fluid, ignoring case;
that every source key is defined in SOURCES and every key defined there is used; that each cv
is the ideal-gas cp0 listed in SOURCES, converted; and that the fluids everyone asks for are
there, the reference fluids with their published constants.
"""
import csv
import io
import re
import sys
from decimal import ROUND_HALF_EVEN, Decimal, InvalidOperation
from pathlib import Path

HEADER = ["name", "formula", "aliases", "cas", "Tc", "Pc", "M", "cv",
          "source_critical", "source_M", "source_cv"]

# Inclusive plausible ranges: helium's 5.2 K to the heaviest fluids' critical temperatures,
# helium's 0.23 MPa to water's 22 MPa, hydrogen's molar mass to a large refrigerant's, and
# cv from a monatomic gas's 1.5 to a large organic molecule's.
RANGES = {"Tc": (Decimal(2), Decimal(1000), "K"),
          "Pc": (Decimal("1e5"), Decimal("3e7"), "Pa"),
          "M": (Decimal("1e-3"), Decimal("0.5"), "kg/mol"),
          "cv": (Decimal("1.4"), Decimal(40), "R")}

R = Decimal("8.314462618")

# IUPAC 2005 standard atomic weights, g/mol.
ATOMIC_WEIGHT = {"H": "1.00794", "He": "4.002602", "C": "12.0107", "N": "14.0067",
                 "O": "15.9994", "F": "18.9984032", "Ne": "20.1797", "S": "32.065",
                 "Cl": "35.453", "Ar": "39.948", "Kr": "83.798", "Xe": "131.293"}

# The molar masses of the equations of state rest on older or rounded atomic weights: neon's
# 20.179 g/mol lies 3.5e-5 below today's, ethylene's 2.1e-5 above. A mistyped digit in the
# first five moves the mass by more than 1e-4.
MOLAR_MASS_TOLERANCE = Decimal("1e-4")

MONATOMIC = {"He", "Ne", "Ar", "Kr", "Xe"}

# The fluids that must be there, each under the key a user types.
REQUIRED = ["helium", "neon", "argon", "krypton", "xenon", "nitrogen", "oxygen", "hydrogen",
            "carbon monoxide", "carbon dioxide", "water", "ammonia", "methane", "ethane",
            "propane", "n-butane", "isobutane", "n-pentane", "n-hexane", "n-heptane",
            "n-octane", "ethylene", "propylene", "R-11", "R-12", "R-22", "R-23", "R-32",
            "R-134a", "R-1234yf", "R-1234ze(E)", "R-245fa"]
MINIMUM_FLUIDS = 40

# The reference fluids at the constants their reference equations of state print, written
# here a second time from the papers so that an edit of the table cannot move them unseen.
# Each is looked up by a key other than its name, as a user would.
PUBLISHED = [("Ar", "argon", "150.687", "4863000", "0.039948"),           # Tegeler et al. 1999
             ("CO2", "carbon dioxide", "304.1282", "7377300", "0.0440098"),  # Span, Wagner 1996
             ("H2O", "water", "647.096", "22064000", "0.018015268"),       # IAPWS-95
             ("N2", "nitrogen", "126.192", "3395800", "0.02801348"),       # Span et al. 2000
             ("CH4", "methane", "190.564", "4599200", "0.0160428"),        # Setzmann, Wagner 1991
             ("R744", "carbon dioxide", "304.1282", "7377300", "0.0440098"),
             ("R134a", "R-134a", "374.18", "4056290", "0.102032")]  # Tillner-Roth, Baehr 1994

PLAIN_DECIMAL = re.compile(r"\d+(\.\d+)?")
CAS = re.compile(r"(\d{2,7})-(\d{2})-(\d)")
FORMULA = re.compile(r"([A-Z][a-z]?)(\d*)")
SOURCE_KEY = re.compile(r"- `([a-z0-9-]+)`:")
CP0_ROW = re.compile(r"\| ([^|]+?) \| (\d+(?:\.\d+)?) \| `([a-z0-9-]+)` \|")


def cas_check_digit_ok(cas):
    m = CAS.fullmatch(cas)
    if not m:
        return False
    digits = (m.group(1) + m.group(2))[::-1]
    return sum((i + 1) * int(d) for i, d in enumerate(digits)) % 10 == int(m.group(3))


def formula_mass(formula):
    """The molar mass in kg/mol from the formula, or None if it is not one."""
    parts = FORMULA.findall(formula)
    if not formula or "".join(e + n for e, n in parts) != formula:
        return None
    total = Decimal(0)
    for element, count in parts:
        if element not in ATOMIC_WEIGHT:
            return None
        total += Decimal(ATOMIC_WEIGHT[element]) * int(count or 1)
    return total / 1000


def lookup_keys(fluids):
    """Maps every key a fluid is found by, case-folded, to the names of the fluids it finds:
    a name or alias always, a formula only if no other fluid has the same formula."""
    keys = {}
    by_formula = {}
    for f in fluids:
        for key in [f["name"]] + f["aliases"]:
            keys.setdefault(key.casefold(), []).append(f["name"])
        if f["formula"]:
            by_formula.setdefault(f["formula"].casefold(), []).append(f["name"])
    for formula, names in by_formula.items():
        if len(names) == 1 and names[0] not in keys.get(formula, []):
            keys.setdefault(formula, []).append(names[0])
    return keys


def source_keys(sources):
    return set(SOURCE_KEY.findall(sources))


def cp0_table(sources):
    """{fluid name: (cp0 text, source key)} from the table of ideal-gas heat capacities."""
    return {m.group(1): (m.group(2), m.group(3)) for m in CP0_ROW.finditer(sources)}


def problems(table, sources, table_name="fluids.csv", sources_name="fluids-sources.md"):
    """Every problem of the table (bytes) with its sources (text), one message each."""
    found = []
    if table.startswith(b"\xef\xbb\xbf"):
        found.append(f"{table_name}:1: starts with a UTF-8 byte-order mark, which becomes part "
                     "of the first column's name")
        table = table[3:]
    try:
        text = table.decode("utf-8")
    except UnicodeDecodeError as e:
        return found + [f"{table_name}: not UTF-8: {e}"]
    rows = list(csv.reader(io.StringIO(text, newline="")))
    if not rows or rows[0] != HEADER:
        return found + [f"{table_name}:1: header is {rows[0] if rows else 'missing'}, "
                        f"expected {HEADER}"]

    defined = source_keys(sources)
    used = set()
    fluids = []
    for line, row in enumerate(rows[1:], start=2):
        if row == []:
            found.append(f"{table_name}:{line}: empty line")
            continue
        if len(row) != len(HEADER):
            found.append(f"{table_name}:{line}: {len(row)} fields, expected {len(HEADER)}")
            continue
        f = dict(zip(HEADER, row))
        where = f"{table_name}:{line}: {f['name'] or '(no name)'}"
        found += [f"{where}: {column} {value!r} has spaces around it"
                  for column, value in f.items() if value != value.strip()]
        f["aliases"] = f["aliases"].split(";") if f["aliases"] else []
        f["line"] = line
        fluids.append(f)
        found += check_names(f, where)
        found += check_numbers(f, where)
        found += check_cas_and_formula(f, where)
        for column in ("source_critical", "source_M", "source_cv"):
            if f[column]:
                used.add(f[column])
                if f[column] not in defined:
                    found.append(f"{where}: {column} {f[column]!r} is not defined in "
                                 f"{sources_name}")
            else:
                found.append(f"{where}: {column} is empty")

    found += [f"{sources_name}: source `{key}` is defined but no fluid uses it"
              for key in sorted(defined - used)]
    found += check_heat_capacities(fluids, cp0_table(sources), table_name, sources_name)
    found += check_lookup(fluids, table_name)
    found += check_required(fluids, table_name)
    return found


def check_names(f, where):
    found = []
    if not f["name"]:
        found.append(f"{where}: the name is empty")
    for key in [f["name"]] + f["aliases"]:
        if key == "" and f["aliases"]:
            found.append(f"{where}: an empty alias (two ';' in a row, or one at an end)")
        for bad in (";", "="):
            if bad in key:
                found.append(f"{where}: {key!r} holds {bad!r}, which a look-up cannot take")
        if key != key.strip():
            found.append(f"{where}: {key!r} has spaces around it")
    return found


def decimal(text):
    if not PLAIN_DECIMAL.fullmatch(text):
        return None
    try:
        return Decimal(text)
    except InvalidOperation:
        return None


def check_numbers(f, where):
    found = []
    for column, (low, high, unit) in RANGES.items():
        value = decimal(f[column])
        if f[column] == "":
            found.append(f"{where}: {column} is empty: without it the fluid gives no model")
        elif value is None:
            found.append(f"{where}: {column} {f[column]!r} is not a plain decimal number")
        elif not low <= value <= high:
            found.append(f"{where}: {column} {f[column]} {unit} lies outside {low}..{high} "
                         f"{unit}")
    return found


def check_cas_and_formula(f, where):
    found = []
    if not cas_check_digit_ok(f["cas"]):
        found.append(f"{where}: CAS number {f['cas']!r} is malformed or its check digit wrong")
    if f["formula"]:
        mass = formula_mass(f["formula"])
        m = decimal(f["M"])
        if mass is None:
            found.append(f"{where}: formula {f['formula']!r} is not one of known elements")
        elif m is not None and abs(m / mass - 1) > MOLAR_MASS_TOLERANCE:
            found.append(f"{where}: M {f['M']} kg/mol differs from {mass:.7f} kg/mol of "
                         f"{f['formula']} by more than {MOLAR_MASS_TOLERANCE} of itself")
    return found


def check_heat_capacities(fluids, cp0, table_name, sources_name):
    found = []
    for f in fluids:
        where = f"{table_name}:{f['line']}: {f['name']}"
        if f["source_cv"] == "monatomic":
            if f["formula"] not in MONATOMIC or f["cv"] != "1.5":
                found.append(f"{where}: only a noble gas has cv = 1.5 from `monatomic`")
            continue
        if not f["cv"]:
            continue
        if f["name"] not in cp0:
            found.append(f"{where}: no cp0 listed in {sources_name} for cv {f['cv']}")
            continue
        printed, key = cp0[f["name"]]
        if key != f["source_cv"]:
            found.append(f"{where}: source_cv {f['source_cv']!r} but {sources_name} lists "
                         f"cp0 from {key!r}")
        cv = decimal(f["cv"])
        if cv is not None:
            expected = (Decimal(printed) / R - 1).quantize(Decimal(1).scaleb(cv.as_tuple()
                                                                             .exponent),
                                                           rounding=ROUND_HALF_EVEN)
            if cv != expected:
                found.append(f"{where}: cv {f['cv']} is not cp0/R - 1 = {expected} for the "
                             f"cp0 {printed} J/(mol K) listed in {sources_name}")
    names = {f["name"] for f in fluids}
    found += [f"{sources_name}: cp0 listed for {name!r}, which is not in {table_name}"
              for name in sorted(set(cp0) - names)]
    return found


def check_lookup(fluids, table_name):
    found = []
    by_name = {f["name"]: f for f in fluids}
    for key, names in sorted(lookup_keys(fluids).items()):
        if len(names) > 1:
            lines = ", ".join(f"{n} (line {by_name[n]['line']})" for n in names)
            found.append(f"{table_name}: {key!r} would name more than one fluid: {lines}")
    for f in fluids:
        own = [f["name"].casefold()] + [a.casefold() for a in f["aliases"]]
        if len(set(own)) != len(own):
            found.append(f"{table_name}:{f['line']}: {f['name']}: a name or alias repeats")
    return found


def check_required(fluids, table_name):
    found = []
    keys = lookup_keys(fluids)
    by_name = {f["name"]: f for f in fluids}
    if len(fluids) < MINIMUM_FLUIDS:
        found.append(f"{table_name}: {len(fluids)} fluids, fewer than {MINIMUM_FLUIDS}")
    found += [f"{table_name}: the required fluid {name!r} is missing"
              for name in REQUIRED if keys.get(name.casefold()) != [name]]
    for key, name, tc, pc, m in PUBLISHED:
        if keys.get(key.casefold()) != [name]:
            found.append(f"{table_name}: {key!r} does not find {name!r}")
            continue
        f = by_name[name]
        for column, published in (("Tc", tc), ("Pc", pc), ("M", m)):
            if decimal(f[column]) != Decimal(published):
                found.append(f"{table_name}:{f['line']}: {name}: {column} {f[column]} is not "
                             f"the published {published}")
    return found


def main(argv):
    here = Path(__file__).resolve().parents[2] / "data"
    if len(argv) > 2 or any(a.startswith("-") for a in argv):
        print("usage: " + __doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    table = Path(argv[0]) if argv else here / "fluids.csv"
    sources = Path(argv[1]) if len(argv) > 1 else here / "fluids-sources.md"
    try:
        table_bytes = table.read_bytes()
        sources_text = sources.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as e:
        print(f"check_fluids.py: {e}", file=sys.stderr)
        return 1
    found = problems(table_bytes, sources_text, str(table), str(sources))
    for p in found:
        print(p, file=sys.stderr)
    if found:
        return 1
    rows = list(csv.DictReader(io.StringIO(table_bytes.decode("utf-8"), newline="")))
    print(f"{table}: {len(rows)} fluids, no problems")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
