#!/usr/bin/env python3
"""Writes include/vdw/model/fluid_table.hpp, the library's table of real fluids, from
data/fluids.csv.

    /usr/bin/python3 data/fluid_table.py           write the header
    /usr/bin/python3 data/fluid_table.py --check   exit 1 if the header is not what the
                                                   table gives

The CSV is the one source: edit it, then run this. Each number is written as the table's
decimal, so that the compiler rounds it to the same double as any reader of the CSV. Needs
Python's standard library only.
"""
import csv
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
TABLE = ROOT / "data" / "fluids.csv"
HEADER = ROOT / "include" / "vdw" / "model" / "fluid_table.hpp"

# As include/vdw/model/real_fluid.hpp has room for.
ALIASES_MOST = 6


def c_string(text):
    if any(c in text for c in '"\\') or not text.isprintable() or not text.isascii():
        raise ValueError(f"{text!r}: only printable ASCII without quotes or backslashes")
    return f'"{text}"'


def c_double(text):
    float(text)  # a number at all
    return text if "." in text else text + ".0"


def entry(row):
    aliases = row["aliases"].split(";") if row["aliases"] else []
    if len(aliases) > ALIASES_MOST:
        raise ValueError(f"{row['name']}: {len(aliases)} aliases, room for {ALIASES_MOST}")
    if not row["cv"]:
        raise ValueError(f"{row['name']}: no cv")
    aliases += [""] * (ALIASES_MOST - len(aliases))
    fields = [c_string(row["name"]), c_string(row["formula"]),
              "{" + ", ".join(c_string(a) for a in aliases) + "}", c_string(row["cas"])]
    fields += [c_double(row[c]) for c in ("Tc", "Pc", "M", "cv")]
    fields += [c_string(row[c]) for c in ("source_critical", "source_M", "source_cv")]
    return fields


def header_text(table_text):
    rows = list(csv.DictReader(table_text.splitlines()))
    lines = ["// Generated from data/fluids.csv by data/fluid_table.py: edit the table and run",
             "// the script, never this file. A test holds the two together.",
             "#pragma once",
             "",
             "#include <array>",
             "",
             '#include "vdw/model/real_fluid.hpp"',
             "",
             "namespace vdw {",
             "",
             "// Every fluid of data/fluids.csv, in the table's order (RealFluid says what",
             "// each field holds; data/fluids-sources.md where each value is from).",
             f"inline constexpr std::array<RealFluid, {len(rows)}> FLUIDS = {{{{"]
    for row in rows:
        lines.append("    {")
        lines += [f"        {field}," for field in entry(row)]
        lines.append("    },")
    lines += ["}};", "", "}  // namespace vdw", ""]
    return "\n".join(lines)


def main(argv):
    if argv not in ([], ["--check"]):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    try:
        text = header_text(TABLE.read_text(encoding="utf-8"))
    except (OSError, ValueError, KeyError) as e:
        print(f"fluid_table.py: {e}", file=sys.stderr)
        return 1
    if argv:
        current = HEADER.read_text(encoding="utf-8") if HEADER.exists() else ""
        if current != text:
            print(f"fluid_table.py: {HEADER} is not what {TABLE} gives: run "
                  "/usr/bin/python3 data/fluid_table.py", file=sys.stderr)
            return 1
        return 0
    HEADER.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
