"""Executes a notebook with nbclient in a kernel of this very interpreter
(the virtual environment's, whatever kernels the machine has installed),
from the current directory, and fails on the first cell that raises.

    python run_notebook.py NOTEBOOK
"""

import json
import os
import sys
import tempfile

import nbclient
import nbformat

with tempfile.TemporaryDirectory() as jupyter_path:
    kernel_dir = os.path.join(jupyter_path, "kernels", "vdw-thermo-check")
    os.makedirs(kernel_dir)
    with open(os.path.join(kernel_dir, "kernel.json"), "w", encoding="utf-8") as f:
        json.dump({"argv": [sys.executable, "-m", "ipykernel_launcher", "-f", "{connection_file}"],
                   "display_name": "vdw-thermo check", "language": "python"}, f)
    os.environ["JUPYTER_PATH"] = jupyter_path
    notebook = nbformat.read(sys.argv[1], as_version=4)
    client = nbclient.NotebookClient(notebook, timeout=600, kernel_name="vdw-thermo-check",
                                     resources={"metadata": {"path": os.getcwd()}})
    client.execute()
print(f"{sys.argv[1]}: {len(notebook.cells)} cells executed")
