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
    "default_fluid",
    "state",
    "saturation",
    "diagram",
    "plot",
    "CurvePoint",
    "Spinodal",
    "spinodal",
    "inversion",
    "inversion_pressure",
    "boyle",
    "boyle_pressure",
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


class Fluid:
    """A van der Waals fluid: its ideal-gas heat capacity and the offsets its
    enthalpy and entropy are measured with. A value: immutable, comparable,
    hashable.

    - cv: the ideal-gas heat capacity at constant volume, in R, positive and
      finite: 1.5 for a monatomic gas, 2.5 for a diatomic one, 3 for a rigid
      polyatomic one. P, V, T and saturation do not depend on it; h, s and
      which state a given h or s fixes do.
    - h0, s0: added to every enthalpy (in R*Tc) and entropy (in R). Zero
      measures from the ideal gas (zero enthalpy at T = 0, zero entropy at
      T = 1, P = 1). with_reference() and measured_from_datum() give them
      for a state of your choice or the program's.

    vdw_thermo.default_fluid is Fluid(cv=1.5).measured_from_datum(): what
    the vdw-thermo program measures from.
    """

    __slots__ = ("_core",)

    def __init__(self, cv=1.5, h0=0.0, s0=0.0):
        core = _core.Fluid(float(cv), float(h0), float(s0))
        if not _core.fluid_is_valid(core):
            raise ValueError(f"cv must be a positive number and h0 and s0 finite: got "
                             f"cv={cv!r}, h0={h0!r}, s0={s0!r}")
        self._core = core

    @classmethod
    def _of(cls, core):
        fluid = cls.__new__(cls)
        fluid._core = core
        return fluid

    cv = property(lambda self: self._core.cv, doc="The ideal-gas cv, in R.")
    h0 = property(lambda self: self._core.h0, doc="The offset added to every enthalpy, in R*Tc.")
    s0 = property(lambda self: self._core.s0, doc="The offset added to every entropy, in R.")

    def _key(self):
        return (self.cv, self.h0, self.s0)

    def __eq__(self, other):
        return isinstance(other, Fluid) and self._key() == other._key()

    def __hash__(self):
        return hash(self._key())

    def __repr__(self):
        return f"Fluid(cv={self.cv!r}, h0={self.h0!r}, s0={self.s0!r})"

    def with_reference(self, T, V):
        """This fluid measured so that h and s are zero at (T, V).

        Raises ValueError where (T, V) lies outside the domain of h and s
        (T <= 0, V <= 1/3, a pressure not above zero, or not finite)."""
        core = _core.with_reference(self._core, float(T), float(V))
        if core is None:
            raise ValueError(f"no reference state at T={T!r}, V={V!r}: h and s need T > 0, "
                             "V > 1/3 and a positive pressure")
        return Fluid._of(core)

    def measured_from_datum(self):
        """This fluid measured like the vdw-thermo program: h and s zero for
        the saturated liquid at T = 0.5 (`state --cv` measures so)."""
        return Fluid._of(_core.measured_from_datum(self._core))

    def state(self, **given):
        """The state of this fluid that two of its properties fix: see
        vdw_thermo.state, which uses default_fluid."""
        return _state(self, given)

    def diagram(self, name, isotherms=None, isobars=None, qualities=None):
        """The curves of a diagram of this fluid: see vdw_thermo.diagram."""
        return _diagram(self, name, isotherms, isobars, qualities)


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
    rows, phase, problem = _core.states(fluid._core, pair, a, b)
    values = _unpack(State._fields, rows, shape, scalar)
    if scalar:
        if problem[0]:
            raise NoStateError(_reason(int(problem[0]), pair), dict(given))
        return State(values, _phase_name(int(phase[0])), "")
    # Where there is no state, the phase means nothing: its name is ''.
    phase[problem != 0] = 255
    return State(values, (phase, shape), (problem, shape, pair))


def state(**given):
    """The state of default_fluid that two of its properties fix.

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
    return _state(default_fluid, given)


# Which property each diagram draws over which, and its logarithmic axes.
_AXES = {
    "hs": ("s", "h", False, False),
    "ts": ("s", "T", False, False),
    "ph": ("h", "P", False, True),
    "pv": ("V", "P", True, True),
}
_LABELS = {
    "T": "temperature  T / Tc",
    "P": "pressure  P / Pc",
    "V": "volume  V / Vc",
    "h": "enthalpy  h / (R Tc)",
    "s": "entropy  s / R",
}


def _lines(values, what, check):
    if values is None:
        return None
    values = [float(v) for v in np.atleast_1d(np.asarray(values, dtype=np.float64))]
    for v in values:
        why = check(v)
        if why:
            raise ValueError(f"invalid {what} {v!r}: {why}")
    return values


def _check_temperature(T):
    if not math.isfinite(T):
        return "it must be a finite number"
    if T < _core.SATURATION_T_LOWEST:
        return "the model's states start at T = 0.01"
    if T > _core.STATE_T_MAX:
        return "the model's states end at T = 1e6"
    return ""


def _check_pressure(P):
    if not math.isfinite(P):
        return "it must be a finite number"
    if P <= 0:
        return "it must be positive"
    if P < _core.SATURATION_P_LOWEST:
        return "the model's states start at P = 7.17e-146, the saturation pressure at T = 0.01"
    if P > _core.STATE_P_MAX:
        return "the model's states end at P = 1e6"
    return ""


def _check_quality(x):
    return "" if 0 <= x <= 1 else "it must lie between 0 and 1"


def _diagram(fluid, name, isotherms, isobars, qualities):
    if name not in _AXES:
        raise ValueError(f"unknown diagram {name!r}: choose hs, ts, ph or pv")
    curves = _core.diagram(fluid._core, name, _lines(isotherms, "temperature", _check_temperature),
                           _lines(isobars, "pressure", _check_pressure),
                           _lines(qualities, "quality", _check_quality))
    result = []
    for curve, rows, phase in curves:
        values = _unpack(State._fields, rows, rows.shape[1:], False)
        no_problem = np.zeros(len(phase), dtype=np.uint8)
        result.append((curve, State(values, (phase, phase.shape), (no_problem, phase.shape, "TP"))))
    return result


def diagram(name, isotherms=None, isobars=None, qualities=None, fluid=None):
    """The curves of a diagram, as `vdw-thermo chart --diagram NAME` writes them.

    `name` is "hs", "ts", "ph" or "pv". isotherms (temperatures), isobars
    (pressures) and qualities (x from 0 to 1) replace the diagram's own
    lines where given; [] leaves them out. Returns a list of (name, State)
    in the file's order: the saturated liquid and vapour, the critical
    point, the quality lines, isotherms, isobars and, on "pv", each loop and
    tie line. Each State holds arrays of T, P, V, h, s and x along its curve
    (h and s NaN where a loop's pressure is not positive).

        >>> [name for name, _ in vdw_thermo.diagram("ts", isotherms=[], isobars=[0.5])][:4]
        ['saturated liquid', 'saturated vapour', 'critical point', 'quality x=0.1']

    h and s are those of `fluid` (default_fluid unless given).
    """
    return _diagram(default_fluid if fluid is None else fluid, name, isotherms, isobars, qualities)


def _style(curve):
    """Colour and line of a curve by its kind, and the kind's legend label."""
    kinds = [
        ("saturated", dict(color="black", linewidth=2.0), "saturation"),
        ("critical point", dict(color="black", marker="o", linestyle="none"), "critical point"),
        ("quality", dict(color="0.6", linewidth=0.8, linestyle="--"), "quality"),
        ("isotherm", dict(color="tab:red", linewidth=1.0), "isotherms"),
        ("isobar", dict(color="tab:blue", linewidth=1.0), "isobars"),
        ("loop", dict(color="tab:red", linewidth=0.8, linestyle=":"), "van der Waals loops"),
        ("tie line", dict(color="tab:green", linewidth=0.8), "tie lines"),
    ]
    for prefix, style, label in kinds:
        if curve.startswith(prefix):
            return style, label
    return {}, curve


def plot(name, ax=None, isotherms=None, isobars=None, qualities=None, labels=True, fluid=None):
    """Draws the diagram `name` ("hs", "ts", "ph" or "pv") with matplotlib.

    Takes the lines of diagram(); draws on `ax` (a matplotlib Axes), or on a
    new figure's. With `labels`, each isotherm and isobar is named at its
    end; h and s are those of `fluid` (default_fluid unless given). Returns
    the Axes. matplotlib is needed for this function only.
    """
    try:
        import matplotlib.pyplot as plt
    except ImportError as error:
        raise ImportError("vdw_thermo.plot needs matplotlib (apt-get install "
                          "python3-matplotlib)") from error
    x_name, y_name, log_x, log_y = _AXES.get(name, (None,) * 4)
    curves = _diagram(default_fluid if fluid is None else fluid, name, isotherms, isobars, qualities)
    if ax is None:
        _, ax = plt.subplots(figsize=(8, 6))
    seen = set()
    for curve, points in curves:
        style, label = _style(curve)
        x, y = getattr(points, x_name), getattr(points, y_name)
        ax.plot(x, y, label=None if label in seen else label, **style)
        seen.add(label)
        if labels and curve.startswith(("isotherm", "isobar")) and len(x):
            end = np.flatnonzero(np.isfinite(x) & np.isfinite(y))
            if len(end):
                ax.annotate(curve.split()[1], (x[end[-1]], y[end[-1]]), fontsize=7,
                            color=style.get("color"), xytext=(2, 0), textcoords="offset points")
    if log_x:
        ax.set_xscale("log")
    if log_y:
        ax.set_yscale("log")
    ax.set_xlabel(_LABELS[x_name])
    ax.set_ylabel(_LABELS[y_name])
    ax.set_title({"hs": "h-s (Mollier) diagram", "ts": "T-s diagram", "ph": "P-h diagram",
                  "pv": "P-v diagram"}[name])
    ax.legend(fontsize=8)
    return ax


class CurvePoint(_Record):
    """A point of a curve in the P-T plane: T, P and V."""

    _fields = tuple(_core.POINT_FIELDS)


class Spinodal:
    """The two limits of mechanical stability at T: `liquid` (the smaller
    volume) and `vapour`, each a CurvePoint. Between them (dP/dV)_T > 0."""

    def __init__(self, liquid, vapour):
        self.liquid = liquid
        self.vapour = vapour

    def __repr__(self):
        return f"Spinodal(liquid={self.liquid!r}, vapour={self.vapour!r})"


def _points(name, T):
    (flat,), shape, scalar = _inputs(T)
    return CurvePoint(_unpack(CurvePoint._fields, _core.curve_points(name, flat), shape, scalar))


def _pressures(name, T):
    (flat,), shape, scalar = _inputs(T)
    P = _core.curve_pressures(name, flat)
    return float(P[0]) if scalar else P.reshape(shape)


def spinodal(T):
    """Both spinodal states at temperatures T, from T = 0.01 to 1.

    The metastable liquid reaches from the saturated liquid to the liquid
    spinodal, the metastable vapour from the saturated vapour to the vapour
    spinodal. The liquid's P is negative below T = 27/32. At and above T = 1
    both are the critical point; below T = 0.01, or NaN, every field is NaN.
    """
    return Spinodal(_points("spinodal liquid", T), _points("spinodal vapour", T))


def inversion(T):
    """The Joule-Thomson inversion curve's state at temperatures T, from
    T = 0.75 to 6.75 (NaN elsewhere): there (dT/dP)_h = 0, whatever cv."""
    return _points("inversion", T)


def inversion_pressure(T):
    """The Joule-Thomson inversion curve's pressure at temperatures T, from
    T = 0.75 to 6.75 (NaN elsewhere): below it a throttled gas cools. Its
    greatest value is 9, at T = 3."""
    return _pressures("inversion", T)


def boyle(T):
    """The Boyle curve's state at temperatures T, from T = 27/32 to 27/8 (NaN
    elsewhere): the isotherm's minimum of Z over P, (dZ/dP)_T = 0."""
    return _points("boyle", T)


def boyle_pressure(T):
    """The Boyle curve's pressure at temperatures T, from T = 27/32 to 27/8
    (NaN elsewhere)."""
    return _pressures("boyle", T)


default_fluid = Fluid().measured_from_datum()
