"""The van der Waals fluid in reduced variables, over NumPy arrays.

T, P and V are reduced by their critical values; h is in R*Tc, s in R.
Every number is the vdw-thermo program's own double: the package calls the
same compiled model.

    >>> import vdw_thermo
    >>> vdw_thermo.saturation(T=0.9).P
    0.6470...

Scalars in give Python floats out; arrays (and lists) in give numpy.float64
arrays of their broadcast shape.
"""

from ._api import (Fluid, NoStateError, Saturation, State, default_fluid, diagram, plot,
                   saturation, state)

__all__ = ["Fluid", "NoStateError", "Saturation", "State", "default_fluid", "diagram", "plot",
           "saturation", "state"]
