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

FLAGS = doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE


def main(guides):
    try:
        import matplotlib
        matplotlib.use("Agg")
    except ImportError:
        pass
    # Every public name's docstrings, its classes' methods included, found
    # by name: the classes say they are vdw_thermo's, their methods live in
    # _api, and doctest's own search by module would pass them over.
    finder = doctest.DocTestFinder(exclude_empty=True)
    runner = doctest.DocTestRunner(optionflags=FLAGS)
    tests = doctest.DocTestFinder(recurse=False).find(vdw_thermo, "vdw_thermo", module=False)
    for name in vdw_thermo.__all__:
        tests += finder.find(getattr(vdw_thermo, name), f"vdw_thermo.{name}", module=False,
                             globs={"vdw_thermo": vdw_thermo, "np": np})
    seen = set()
    for test in tests:
        if (test.filename, test.lineno, test.name) not in seen and test.examples:
            seen.add((test.filename, test.lineno, test.name))
            runner.run(test)
    failed, tried = runner.failures, runner.tries
    for guide in guides:
        result = doctest.testfile(guide, module_relative=False, optionflags=FLAGS,
                                  globs={"np": np}, encoding="utf-8")
        failed, tried = failed + result.failed, tried + result.attempted
    print(f"{tried} examples, {failed} failed")
    return 1 if failed or not tried else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
