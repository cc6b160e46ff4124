"""The van der Waals fluid in reduced variables, over NumPy arrays.

T, P and V are reduced by their critical values, u, h, g and a are in R*Tc
and s in R.
Every number is the vdw-thermo program's own double: the package runs the
same compiled model.

    state(T=0.95, P=0.8)        the state two properties fix, as the `state`
                                command takes them (any of pairs(), branch=
                                "liquid" or "vapour"); NoStateError if none
    states(T=0.9, h=2)          every state a pair fixes
    bounds("T"), State.units()  the bounds of what a pair takes; the units
    state(...).derivative("V", "T", "P"), .liquid, .vapour
                                any first derivative; a mixture's phases
    second_virial_coefficient(T)
    saturation(T=...) / (P=...) the saturation curve, with the saturated
                                phases' h, s, u and g (hf, hg, ...)
    spinodal(T), inversion_pressure(T), boyle_pressure(T)
                                the limits of stability, the Joule-Thomson
                                inversion curve and the Boyle curve
    diagram("ts", isobars=[..]) the curves of `chart --diagram` (hs, ts, ph,
                                pv, pt, zp)
    plot("ts", ax=None, ...)    the same drawn with matplotlib
    process("isentropic", a, b) a process between two states: its path,
                                du, dh, ds, q and w
    Fluid(cv=1.5)               a fluid of another heat capacity or reference;
                                default_fluid is the program's (cv = 3/2 R,
                                h = s = 0 for the saturated liquid at T = 0.5)

Scalars in give Python floats out; arrays (and lists) in broadcast against
each other and give numpy.float64 arrays of their shape.

    >>> import vdw_thermo
    >>> vdw_thermo.state(T=0.95, P=0.8).s
    3.963460092857842
"""

from importlib.metadata import version as _version

from ._api import (Bounds, CurvePoint, Fluid, NoStateError, Process, Saturation, Spinodal, State,
                   bounds, boyle, boyle_pressure, default_fluid, diagram, diagrams, inversion,
                   inversion_pressure, pairs, plot, process, saturation,
                   second_virial_coefficient, spinodal, state, states)

# Shown as vdw_thermo.NoStateError, not as the module that defines them.
for _class in (Bounds, CurvePoint, Fluid, NoStateError, Process, Saturation, Spinodal, State):
    _class.__module__ = __name__
del _class

__version__ = _version("vdw-thermo")
__all__ = ["Bounds", "CurvePoint", "Fluid", "NoStateError", "Process", "Saturation", "Spinodal",
           "State", "bounds", "boyle", "boyle_pressure", "default_fluid", "diagram", "diagrams", "inversion",
           "inversion_pressure", "pairs", "plot", "process", "saturation",
           "second_virial_coefficient", "spinodal", "state", "states"]
