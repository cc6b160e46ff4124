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
    "states",
    "pairs",
    "second_virial_coefficient",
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
    scalar call, arrays for an array call) in reduced units: T (Tc), P (Pc),
    V (Vc), u, h, g, a (R*Tc), s, cv, cp (R), Z, w (sqrt(R*Tc/M)), kappa_T
    (1/Pc), alpha_P (1/Tc), mu_JT (Tc/Pc), phi and x; `phase` ('liquid',
    'vapour', 'two-phase', 'supercritical', 'metastable liquid',
    'metastable vapour', and on a diagram's loops 'unstable'); `count`, how many states the pair gave (this is
    the first of them, by increasing T, then V; states() gives all); and
    `problem`: '' where there is a state, else the reason there is none
    (array calls only; a scalar call raises NoStateError). x is NaN outside
    the two-phase region, and cp, w, kappa_T, alpha_P and mu_JT inside it;
    an element with a problem is NaN in every property and '' in phase.

    `liquid` and `vapour` are the saturated phases a two-phase state is a
    mixture of (NaN elsewhere); derivative() gives any first derivative."""

    _fields = tuple(_core.STATE_FIELDS) if hasattr(_core, "STATE_FIELDS") else ()

    def __init__(self, values, phase, problem, count=1, source=None):
        super().__init__(values)
        self._phase = phase
        self._problem = problem
        self.count = count
        # (fluid, rows of the fields, phase codes, shape, scalar): what the
        # saturated phases and derivatives are computed from.
        self._source = source

    @property
    def phase(self):
        if isinstance(self._phase, tuple):  # (codes, shape), named when first asked
            codes, shape = self._phase
            self._phase = _named(codes, _phase_name).reshape(shape)
        return self._phase

    @property
    def problem(self):
        if isinstance(self._problem, tuple):
            self._problem = _reasons(*self._problem)
        return self._problem

    def _saturated(self):
        fluid, rows, codes, shape, scalar = self._source
        liquid, vapour = _core.saturated_phases(fluid._core, rows, codes)
        return [State(_unpack(State._fields, r, shape, scalar), _phase_of(r, shape, scalar, x),
                      "" if scalar else np.full(shape, "", dtype=object))
                for r, x in ((liquid, 0.0), (vapour, 1.0))]

    @property
    def liquid(self):
        """The saturated liquid of a two-phase state, every field NaN for
        one that is not two-phase."""
        return self._saturated()[0]

    @property
    def vapour(self):
        """The saturated vapour of a two-phase state, every field NaN for
        one that is not two-phase."""
        return self._saturated()[1]

    def derivative(self, of, by, held):
        """(d of / d by) at constant `held`, each one of "T", "P", "V", "u",
        "h", "s", "g" and "a": the Jacobian method over (T, V), in the
        reduced units of the properties. NaN at a two-phase state, where
        `by` is `held`, or for an element with no state; infinite or NaN where
        the Jacobian's denominator vanishes (spinodal, critical point).
        """
        for name in (of, by, held):
            if name not in _DERIVATIVE_NAMES:
                raise ValueError(f"no derivative of, by or at constant {name!r}: choose "
                                 + ", ".join(_DERIVATIVE_NAMES))
        fluid, rows, codes, shape, scalar = self._source
        result = _core.derivative(fluid._core, rows, codes, of, by, held)
        return float(result[0]) if scalar else result.reshape(shape)

    def __repr__(self):
        inner = ", ".join(f"{name}={getattr(self, name)!r}" for name in self._fields)
        return f"State({inner}, phase={self.phase!r})"


_DERIVATIVE_NAMES = ("T", "P", "V", "u", "h", "s", "g", "a")


def _phase_of(rows, shape, scalar, x):
    """The saturated phase's name: liquid (x = 0) or vapour (x = 1), '' where
    the state had none."""
    name = "liquid" if x == 0 else "vapour"
    present = ~np.isnan(rows[0])
    if scalar:
        return name if present[0] else ""
    return np.where(present, name, "").astype(object).reshape(shape)


class Fluid:
    """A van der Waals fluid: its ideal-gas heat capacity and the offsets its
    enthalpy and entropy are measured with. A value: immutable, comparable,
    hashable.

    - cv: the ideal-gas heat capacity at constant volume, in R, positive and
      finite: 1.5 for a monatomic gas, 2.5 for a diatomic one, 3 for a rigid
      polyatomic one. P, V, T and saturation do not depend on it; h, s and
      which state a given h or s fixes do.
    - h0, s0: added to every enthalpy (in R*Tc) and entropy (in R),
      measured from the datum: the saturated liquid at T = 0.5 has h = s = 0
      for every cv, as in the vdw-thermo program and the C++ library, so
      that Fluid(cv=2.5) gives the numbers of `vdw-thermo state --cv 2.5`.
      with_reference() gives them for a state of your choice.

    vdw_thermo.default_fluid is Fluid(cv=1.5).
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

    def state(self, branch=None, **given):
        """The state of this fluid that two of its properties fix: see
        vdw_thermo.state, which uses default_fluid."""
        return _state(self, given, branch)

    def states(self, branch=None, **given):
        """Every state of this fluid that two of its properties fix: see
        vdw_thermo.states, which uses default_fluid."""
        return _states(self, given, branch)

    def diagram(self, name, **lines):
        """The curves of a diagram of this fluid: see vdw_thermo.diagram."""
        return _diagram(self, name, **lines)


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
def _reason(code, pair, lowest=math.nan, highest=math.nan):
    return _core.no_state_reason(code, pair, lowest, highest)


def _reasons(codes, shape, pair, lowest, highest):
    """The reasons of an array call, '' where there is a state. A reason that
    names the range of the second value is made for each element."""
    reasons = _named(codes, functools.partial(_reason, pair=pair))
    ranged = np.flatnonzero(np.isfinite(lowest) & (codes != 0))
    for i in ranged:
        reasons[i] = _reason(int(codes[i]), pair, float(lowest[i]), float(highest[i]))
    return reasons.reshape(shape)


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


_PAIRS = {frozenset(pair[0]): pair[0] for pair in _core.PAIRS}
_NAMES = "".join(dict.fromkeys("".join(pair[0] for pair in _core.PAIRS)))
_BRANCHES = {None: 0, "stable": 0, "liquid": 1, "vapour": 2}


def pairs():
    """The model's table of the 21 pairs of T, P, V, u, h, s and x that fix
    states, in its order: (pair, branch, most, how), where `pair` names the
    two properties ("TP"), `branch` whether state(branch=...) applies,
    `most` the most states the pair gives and `how` how they are found.

        >>> vdw_thermo.pairs()[3]
        ('Th', True, 2, 'isotherm')
    """
    return [tuple(pair) for pair in _core.PAIRS]


def _solve(fluid, given, branch, most=1):
    """The raw answer of the compiled half for the keyword pair `given`."""
    names = list(given)
    if len(names) != 2 or any(name not in _NAMES for name in names):
        raise TypeError("give two of " + ", ".join(_NAMES) + ", as in T=0.9, P=0.5")
    pair = _PAIRS.get(frozenset(names))
    if pair is None:
        raise TypeError(f"no state from {names[0]} and {names[1]}: give two different ones of "
                        + ", ".join(_NAMES))
    if branch not in _BRANCHES:
        raise ValueError(f"invalid branch {branch!r}: choose 'liquid', 'vapour' or None")
    (a, b), shape, scalar = _inputs(given[pair[0]], given[pair[1]])
    found = _core.states(fluid._core, pair, a, b, _BRANCHES[branch], most)
    return pair, shape, scalar, found


def _kth(fluid, k, shape, scalar, rows, phase, count, problem, pair, lowest, highest):
    """The k-th state of each element as a State."""
    values_k = np.ascontiguousarray(rows[:, k, :])
    codes = phase[k].copy()
    values = _unpack(State._fields, values_k, shape, scalar)
    source = (fluid, values_k, codes, shape, scalar)
    if scalar:
        return State(values, _phase_name(int(codes[0])), "", int(count[0]), source)
    # Where there is no k-th state, the phase means nothing: its name is ''.
    codes_named = codes.copy()
    codes_named[count <= k] = 255
    return State(values, (codes_named, shape), (problem, shape, pair, lowest, highest),
                 count.astype(np.int64).reshape(shape), source)


def _state(fluid, given, branch=None):
    """The first state that the two keyword arguments in `given` fix."""
    pair, shape, scalar, (rows, phase, count, problem, lowest, highest) = _solve(
        fluid, given, branch)
    if scalar and count[0] == 0:
        raise NoStateError(_reason(int(problem[0]), pair, float(lowest[0]), float(highest[0])),
                           dict(given))
    return _kth(fluid, 0, shape, scalar, rows, phase, count, problem, pair, lowest, highest)


def _states(fluid, given, branch=None):
    """Every state that the two scalar keyword arguments in `given` fix."""
    pair, shape, scalar, (rows, phase, count, problem, lowest, highest) = _solve(
        fluid, given, branch, _core.STATES_MOST)
    if not scalar:
        raise TypeError("states() takes scalars: state() takes arrays and gives the first "
                        "state of each element, and how many there are in `count`")
    if count[0] == 0:
        raise NoStateError(_reason(int(problem[0]), pair, float(lowest[0]), float(highest[0])),
                           dict(given))
    return [_kth(fluid, k, shape, scalar, rows, phase, count, problem, pair, lowest, highest)
            for k in range(int(count[0]))]


def state(branch=None, **given):
    """The state of default_fluid that two of its properties fix.

    Give two of T, P, V, u, h, s and x as keywords, as the `vdw-thermo state`
    command takes them: any of the 21 pairs (pairs() lists them). `branch`
    ("liquid" or "vapour", as `state --branch`) asks for the state on that
    branch of the isotherm, metastable between the saturation curve and the
    spinodal, for the pairs pairs() marks; None gives the stable state.

    Scalars give a State of floats, or raise NoStateError with the command's
    reason; arrays (broadcast against each other and against scalars) give a
    State of arrays, NaN where there is no state and the reason in its
    `problem` array. Where a pair gives several states (T with h, V with x,
    u with h, ...), this is the first, by increasing T, then V, and `count`
    says how many there are; states() gives every one:

        >>> vdw_thermo.state(T=0.95, P=0.8).s
        3.963460092857842
        >>> vdw_thermo.state(T=[0.9, 0.9], V=[2.0, 0.2]).problem
        array(['', 'V must exceed 1/3'], dtype=object)
        >>> vdw_thermo.state(T=0.9, P=0.6, branch="liquid").phase
        'metastable liquid'
    """
    return _state(default_fluid, given, branch)


def states(branch=None, **given):
    """Every state of default_fluid that two scalar properties fix, as a
    list of State, by increasing T, then V; raises NoStateError where there
    is none, as `vdw-thermo state` prints them.
    """
    return _states(default_fluid, given, branch)


def second_virial_coefficient(T):
    """The second virial coefficient B2 at temperatures T, in Vc: Z = 1 +
    B2 / V + ... at large V. Zero at the Boyle temperature 27/8; NaN for
    T <= 0 or NaN."""
    return _pressures("second virial coefficient", T)


# Which property each diagram draws over which, and its logarithmic axes.
_AXES = {
    "hs": ("s", "h", False, False),
    "ts": ("s", "T", False, False),
    "ph": ("h", "P", False, True),
    "pv": ("V", "P", True, True),
    "pt": ("T", "P", False, True),
    "zp": ("P", "Z", True, False),
}
_LABELS = {
    "T": "temperature  T / Tc",
    "P": "pressure  P / Pc",
    "V": "volume  V / Vc",
    "h": "enthalpy  h / (R Tc)",
    "s": "entropy  s / R",
    "Z": "compressibility factor  Z",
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


def _check_volume(V):
    if not math.isfinite(V):
        return "it must be a finite number"
    return "" if V > 1 / 3 else "it must exceed 1/3"


def _check_finite(value):
    return "" if math.isfinite(value) else "it must be a finite number"


# The lines a diagram may be given: what each value is and how it is checked.
_LINES = {
    "isotherms": ("temperature", _check_temperature),
    "isobars": ("pressure", _check_pressure),
    "qualities": ("quality", _check_quality),
    "isochores": ("volume", _check_volume),
    "isentropes": ("entropy", _check_finite),
    "isenthalps": ("enthalpy", _check_finite),
}


def _diagram(fluid, name, **lines):
    if name not in _AXES:
        raise ValueError(f"unknown diagram {name!r}: choose " + ", ".join(_AXES))
    for kind in lines:
        if kind not in _LINES:
            raise TypeError(f"no lines {kind!r}: choose " + ", ".join(_LINES))
    checked = {kind: _lines(lines.get(kind), what, check) for kind, (what, check) in _LINES.items()}
    curves = _core.diagram(fluid._core, name, **checked)
    result = []
    for curve, rows, phase in curves:
        values = _unpack(State._fields, rows, rows.shape[1:], False)
        no_problem = np.zeros(len(phase), dtype=np.uint8)
        nan = np.full(len(phase), math.nan)
        result.append((curve, State(values, (phase, phase.shape),
                                    (no_problem, phase.shape, "TP", nan, nan),
                                    np.ones(len(phase), dtype=np.int64),
                                    (fluid, rows, phase, phase.shape, False))))
    return result


def diagram(name, isotherms=None, isobars=None, qualities=None, isochores=None, isentropes=None,
            isenthalps=None, fluid=None):
    """The curves of a diagram, as `vdw-thermo chart --diagram NAME` writes them.

    `name` is "hs", "ts", "ph", "pv", "pt" (the phase diagram: saturation
    curve, spinodals, inversion and Boyle curves, isochores) or "zp" (the
    compressibility chart, Z over P, with isotherms). isotherms
    (temperatures), isobars (pressures), qualities (x from 0 to 1),
    isochores (volumes, on ts and pt), isentropes (on ph) and isenthalps (on
    ts) replace the diagram's own lines where given; [] leaves them out.
    Returns a list of (name, State) in the file's order. Each State holds
    arrays of every property along its curve: each point is the state that
    state() gives at its T and V on the branch it lies on (metastable on the
    spinodals and parts of the loops, inversion and Boyle curves; two-phase
    only in the dome, with its x), and between the spinodals, which no pair
    gives, 'unstable', with cp, w, kappa_T, alpha_P and mu_JT NaN. A list
    the diagram does not draw raises ValueError.

        >>> [name for name, _ in vdw_thermo.diagram("ts", isotherms=[], isobars=[0.5])][:4]
        ['saturated liquid', 'saturated vapour', 'critical point', 'quality x=0.1']

    h and s are those of `fluid` (default_fluid unless given).
    """
    return _diagram(default_fluid if fluid is None else fluid, name, isotherms=isotherms,
                    isobars=isobars, qualities=qualities, isochores=isochores,
                    isentropes=isentropes, isenthalps=isenthalps)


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
    curves = _diagram(default_fluid if fluid is None else fluid, name, isotherms=isotherms,
                      isobars=isobars, qualities=qualities)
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
                  "pv": "P-v diagram", "pt": "P-T phase diagram",
                  "zp": "compressibility chart"}[name])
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


default_fluid = Fluid()
