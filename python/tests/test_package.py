import ast
import pathlib
import subprocess
import sys

import vdw_thermo


def test_imported_from_the_installed_package():
    # The tests hold the wheel as installed, never the source tree.
    where = pathlib.Path(vdw_thermo.__file__).resolve()
    assert pathlib.Path(sys.prefix).resolve() in where.parents, where


def literal(stub, alias):
    """The strings of the Literal that `alias` names in the stub."""
    for node in stub.body:
        if isinstance(node, ast.Assign) and node.targets[0].id == alias:
            return {n.value for n in ast.walk(node.value)
                    if isinstance(n, ast.Constant) and isinstance(n.value, str)}
    raise AssertionError(f"no {alias} in the stub")


def parameters(stub, function):
    """The keyword names of every stub of `function` (overloads included)."""
    names = set()
    for node in stub.body:
        if isinstance(node, ast.FunctionDef) and node.name == function:
            names |= {a.arg for a in node.args.args + node.args.kwonlyargs}
    return names


def test_the_stubs_name_what_the_library_has():
    # The library's tables, read through the extension: a field, diagram,
    # list, pair or process added there fails here until the stub names it.
    from vdw_thermo import _core

    package = pathlib.Path(vdw_thermo.__file__).parent
    assert (package / "py.typed").exists()
    stub = ast.parse((package / "__init__.pyi").read_text())
    stubbed = {node.name for node in stub.body if isinstance(node, (ast.ClassDef, ast.FunctionDef))}
    stubbed |= {node.target.id for node in stub.body if isinstance(node, ast.AnnAssign)}
    assert set(vdw_thermo.__all__) <= stubbed
    fields = {node.name: [n.target.id for n in node.body if isinstance(n, ast.AnnAssign)]
              for node in stub.body if isinstance(node, ast.ClassDef)}
    assert fields["State"] == [name for name, _, _ in _core.STATE_FIELDS]
    assert fields["Saturation"] == list(vdw_thermo.Saturation.fields())
    assert literal(stub, "DiagramName") == {name for name, *_ in _core.DIAGRAMS}
    lists = {name for name, *_ in _core.DIAGRAM_LISTS}
    assert literal(stub, "ListName") == lists
    assert lists <= parameters(stub, "diagram") and lists <= parameters(stub, "plot")
    assert literal(stub, "ProcessName") == {name for name, *_ in _core.PROCESSES}
    letters = {letter for pair, *_ in _core.PAIRS for letter in pair}
    assert letters <= parameters(stub, "state") and letters <= parameters(stub, "states")
    assert literal(stub, "BranchName") == {"liquid", "vapour", "vapor", "stable"}
    ast.parse((package / "_core.pyi").read_text())


def test_every_function_has_a_docstring():
    for name in vdw_thermo.__all__:
        item = getattr(vdw_thermo, name)
        if callable(item):
            assert item.__doc__ and len(item.__doc__) > 40, name


def test_a_build_without_its_requirements_says_what_is_missing():
    # As a Python without wheel and pybind11 runs setup.py: it names them
    # and stops before setuptools fails on its own.
    setup = pathlib.Path(__file__).resolve().parents[2] / "setup.py"
    code = f"""
import runpy, sys
sys.modules["wheel"] = sys.modules["pybind11"] = None  # as if they were not installed
sys.argv = ["setup.py", "bdist_wheel"]
runpy.run_path({str(setup)!r}, run_name="__main__")
"""
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    assert done.returncode == 1
    first = done.stderr.splitlines()[0]
    assert first == f"vdw-thermo: this Python ({sys.executable}) lacks wheel and pybind11, which " \
                    "building the package needs.", done.stderr
    assert "python3-pybind11" in done.stderr and "invalid command" not in done.stderr
