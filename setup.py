"""Builds the extension vdw_thermo._core with this project's CMake.

The extension is a CMake target (python/CMakeLists.txt) linked against the
installed model library as CMake builds it for the program, with the
same compiler options (no fused multiply-adds, no fast math): its results are
the program's doubles, bit for bit. Everything it needs is in this tree or on
the machine (CMake, a C++20 compiler, pybind11, Python's headers); nothing is
downloaded.
"""

import importlib
import os
import re
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

# What building needs, by module, as a user installs it. Without them pip
# says no more than "invalid command 'bdist_wheel'": say which are missing,
# before anything else fails.
BUILD_REQUIREMENTS = {"setuptools": "setuptools", "wheel": "wheel", "pybind11": "pybind11",
                      "numpy": "NumPy"}


def missing_requirements():
    missing = []
    for module, name in BUILD_REQUIREMENTS.items():
        try:
            importlib.import_module(module)
        except ImportError:
            missing.append(name)
    if shutil.which("cmake") is None:
        missing.append("CMake (the cmake program)")
    return missing


MISSING = missing_requirements()
if MISSING:
    LISTED = MISSING[0] if len(MISSING) == 1 else ", ".join(MISSING[:-1]) + " and " + MISSING[-1]
    sys.exit(
        f"vdw-thermo: this Python ({sys.executable}) lacks {LISTED}, which building the "
        "package needs.\n"
        "On Debian: apt-get install python3-setuptools python3-wheel python3-pybind11 "
        "python3-numpy cmake, then build with /usr/bin/python3, or in a virtual environment "
        "made with `/usr/bin/python3 -m venv --system-site-packages`. With another Python, "
        "install them into that Python first (pip install setuptools wheel pybind11 numpy).")

from setuptools import Extension, setup  # noqa: E402
from setuptools.command.build_ext import build_ext  # noqa: E402

ROOT = Path(__file__).resolve().parent


def project_version():
    # The one place the version is written is the top CMakeLists.txt.
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(vdw-thermo VERSION ([0-9.]+)", text).group(1)


class CMakeExtension(Extension):
    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        import pybind11

        output = Path(self.get_ext_fullpath(ext.name)).resolve()
        build_dir = Path(self.build_temp).resolve() / "cmake"
        build_dir.mkdir(parents=True, exist_ok=True)
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release",
            # Only the extension and the libraries it links: no tests, no
            # install rules, no benchmarks.
            "-DVDW_PYTHON=ON", "-DVDW_TESTS=OFF", "-DVDW_INSTALL=OFF", "-DVDW_BENCHMARKS=OFF",
            # The static libraries go into a shared object.
            "-DCMAKE_POSITION_INDEPENDENT_CODE=ON",
            f"-DPython_EXECUTABLE={sys.executable}",
            f"-Dpybind11_DIR={pybind11.get_cmake_dir()}",
            f"-DVDW_PYTHON_OUTPUT_DIR={output.parent}",
            f"-DVDW_PYTHON_SUFFIX={sysconfig.get_config_var('EXT_SUFFIX')}",
        ]
        subprocess.run(configure, check=True)
        build = ["cmake", "--build", str(build_dir), "--target", ext.target]
        env = dict(os.environ)
        env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "2")
        subprocess.run(build, check=True, env=env)
        if not output.exists():
            raise RuntimeError(f"CMake did not produce {output}")


setup(
    version=project_version(),
    ext_modules=[CMakeExtension("vdw_thermo._core", target="vdw_python")],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
