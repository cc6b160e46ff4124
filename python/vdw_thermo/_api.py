"""What a user calls: records, fluids, states, saturation and diagrams.

The compiled half (_core) works on flat contiguous arrays and knows the
names of the fields and pairs; this half broadcasts the arguments, picks the
function and gives back floats for scalars and arrays of the broadcast shape
for arrays.
"""

import functools
import math

import numpy as np

from . import _core

__all__ = [
    "NoStateError",
    "Fluid",
    "State",
    "Saturation",
    "Curve",
    "reference_fluid",
    "default_fluid",
    "state",
    "saturation",
    "diagram",
    "plot",
]


class NoStateError(ValueError):
    """No state from the given pair: `reason` says why, in the words of the
    `vdw-thermo state` command, and `given` holds the pair as passed."""

    def __init__(self, reason, given):
        super().__init__(reason)
        self.reason = reason
        self.given = given


class _Record:
    """Named values: floats, or arrays of one shape. The fields' names are
    the attributes; `fields()` lists them in order."""

    _fields = ()

    def __init__(self, values):
        self.__dict__.update(values)

    @classmethod
    def fields(cls):
        return cls._fields

    def asdict(self):
        """The fields as a dict, in order."""
        return {name: getattr(self, name) for name in self._fields}

    def __repr__(self):
        inner = ", ".join(f"{name}={getattr(self, name)!r}" for name in self._fields)
        return f"{type(self).__name__}({inner})"


class Saturation(_Record):
    """A point of the saturation curve: T, P, and the saturated liquid's (Vf)
    and vapour's (Vg) volumes. At and above the critical point every field is
    1; below T = 0.01 (P = 7.17e-146), or for NaN, every field is NaN."""

    _fields = tuple(_core.SATURATION_FIELDS)


class State(_Record):
    """A state of the fluid: its properties as attributes (floats for a
    scalar call, arrays for an array call), `phase` ('liquid', 'vapour',
    'two-phase', 'supercritical'), and `problem`: '' where there is a state,
    else the reason there is none (array calls only; a scalar call raises
    NoStateError). x is NaN outside the two-phase region; an element with a
    problem is NaN in every property and '' in phase."""

    _fields = tuple(_core.STATE_FIELDS) if hasattr(_core, "STATE_FIELDS") else ()

    def __init__(self, values, phase, problem):
        super().__init__(values)
        self._phase = phase
        self._problem = problem

    @property
    def phase(self):
        if isinstance(self._phase, tuple):  # (codes, shape), named when first asked
            codes, shape = self._phase
            self._phase = _named(codes, _phase_name).reshape(shape)
        return self._phase

    @property
    def problem(self):
        if isinstance(self._problem, tuple):
            codes, shape, pair = self._problem
            self._problem = _named(codes, functools.partial(_reason, pair=pair)).reshape(shape)
        return self._problem

    def __repr__(self):
        inner = ", ".join(f"{name}={getattr(self, name)!r}" for name in self._fields)
        return f"State({inner}, phase={self.phase!r})"


def _named(codes, name_of):
    """An object array of the names of `codes`, each name made once."""
    names = np.empty(len(codes), dtype=object)
    for code in np.unique(codes):
        names[codes == code] = name_of(int(code))
    return names


@functools.lru_cache(maxsize=None)
def _phase_name(code):
    return _core.phase_name(code) if code != 255 else ""


@functools.lru_cache(maxsize=None)
def _reason(code, pair):
    return _core.no_state_reason(code, pair)


def _inputs(*values):
    """Broadcasts `values`: their flat contiguous float64 arrays, their
    shape, and whether every one was a scalar (not an array or sequence)."""
    scalar = all(np.ndim(v) == 0 and not isinstance(v, np.ndarray) for v in values)
    arrays = np.broadcast_arrays(*(np.asarray(v, dtype=np.float64) for v in values))
    shape = arrays[0].shape
    return [np.ascontiguousarray(a).reshape(-1) for a in arrays], shape, scalar


def _unpack(names, rows, shape, scalar):
    if scalar:
        return {name: float(row[0]) for name, row in zip(names, rows)}
    return {name: row.reshape(shape) for name, row in zip(names, rows)}


def _one_of(**given):
    chosen = [(name, value) for name, value in given.items() if value is not None]
    if len(chosen) != 1:
        raise TypeError("give one of " + " or ".join(f"{name}=" for name in given))
    return chosen[0]


def saturation(T=None, P=None):
    """The saturation state at temperatures T or at pressures P (give one).

    T from 0.01 to 1 and P from 7.17e-146 to 1 lie on the curve; at and
    above the critical point every field is 1, and below the lowest (or for
    NaN) every field is NaN. Scalars give floats, arrays give arrays of their
    shape:

        >>> vdw_thermo.saturation(T=[0.5, 0.9]).P
        array([0.0336..., 0.6470...])
    """
    given, values = _one_of(T=T, P=P)
    (flat,), shape, scalar = _inputs(values)
    rows = _core.saturation(given, flat)
    return Saturation(_unpack(Saturation._fields, rows, shape, scalar))


_PAIRS = {frozenset(pair): pair for pair in _core.PAIRS}
_NAMES = "".join(dict.fromkeys("".join(_core.PAIRS)))


def _state(fluid, given):
    """The state(s) that the two keyword arguments in `given` fix."""
    names = list(given)
    if len(names) != 2 or any(name not in _NAMES for name in names):
        raise TypeError("give two of " + ", ".join(_NAMES) + ", as in T=0.9, P=0.5")
    pair = _PAIRS.get(frozenset(names))
    if pair is None:
        raise TypeError(f"no state from {names[0]} and {names[1]}: give one of the pairs "
                        + ", ".join(_core.PAIRS))
    (a, b), shape, scalar = _inputs(given[pair[0]], given[pair[1]])
    rows, phase, problem = _core.states(pair, a, b)
    values = _unpack(State._fields, rows, shape, scalar)
    if scalar:
        if problem[0]:
            raise NoStateError(_reason(int(problem[0]), pair), dict(given))
        return State(values, _phase_name(int(phase[0])), "")
    # Where there is no state, the phase means nothing: its name is ''.
    phase[problem != 0] = 255
    return State(values, (phase, shape), (problem, shape, pair))


def state(**given):
    """The state that two of its properties fix, measured like the program.

    Give two of T, P, V, h, s and x as keywords, as the `vdw-thermo state`
    command takes them: (T, P), (T, V), (T, x), (P, x), (P, h), (P, s) or
    (h, s). Scalars give a State of floats, or raise NoStateError with the
    command's reason; arrays (broadcast against each other and against
    scalars) give a State of arrays, NaN where there is no state and the
    reason in its `problem` array:

        >>> vdw_thermo.state(T=0.95, P=0.8).s
        3.963460092857841
        >>> vdw_thermo.state(T=[0.9, 0.9], V=[2.0, 0.2]).problem
        array(['', 'V must exceed 1/3'], dtype=object)
    """
    return _state(None, given)
