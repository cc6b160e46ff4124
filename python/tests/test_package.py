import ast
import pathlib
import sys

import vdw_thermo


def test_imported_from_the_installed_package():
    # The tests hold the wheel as installed, never the source tree.
    where = pathlib.Path(vdw_thermo.__file__).resolve()
    assert pathlib.Path(sys.prefix).resolve() in where.parents, where


def test_stubs_and_docstrings_describe_what_is_there():
    package = pathlib.Path(vdw_thermo.__file__).parent
    assert (package / "py.typed").exists()
    stub = ast.parse((package / "__init__.pyi").read_text())
    stubbed = {node.name for node in stub.body if isinstance(node, (ast.ClassDef, ast.FunctionDef))}
    stubbed |= {node.target.id for node in stub.body if isinstance(node, ast.AnnAssign)}
    assert set(vdw_thermo.__all__) <= stubbed
    fields = {node.name: {n.target.id for n in node.body if isinstance(n, ast.AnnAssign)}
              for node in stub.body if isinstance(node, ast.ClassDef)}
    assert fields["State"] == set(vdw_thermo.State.fields())
    assert fields["Saturation"] == set(vdw_thermo.Saturation.fields())
    ast.parse((package / "_core.pyi").read_text())
    for name in vdw_thermo.__all__:
        item = getattr(vdw_thermo, name)
        if callable(item):
            assert item.__doc__ and len(item.__doc__) > 40, name
