"""Runs the examples of the installed package's docstrings and of the
guides named on the command line (Markdown whose `>>>` lines are Python
sessions), as doctest does, with matplotlib drawing off screen.

    python doctests.py [GUIDE.md ...]

Exits 1 if any example gives other output than it shows, or if there are
none at all.
"""

import doctest
import sys

import numpy as np

import vdw_thermo
from vdw_thermo import _api

FLAGS = doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE


def main(guides):
    try:
        import matplotlib
        matplotlib.use("Agg")
    except ImportError:
        pass
    failed = tried = 0
    for module in (vdw_thermo, _api):
        result = doctest.testmod(module, extraglobs={"vdw_thermo": vdw_thermo, "np": np},
                                 optionflags=FLAGS)
        failed, tried = failed + result.failed, tried + result.attempted
    for guide in guides:
        result = doctest.testfile(guide, module_relative=False, optionflags=FLAGS,
                                  globs={"np": np}, encoding="utf-8")
        failed, tried = failed + result.failed, tried + result.attempted
    print(f"{tried} examples, {failed} failed")
    return 1 if failed or not tried else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
