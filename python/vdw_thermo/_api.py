"""What a user calls: records, fluids, states, saturation and diagrams.

The compiled half (_core) works on flat contiguous arrays and knows the
names of the fields and pairs; this half broadcasts the arguments, picks the
function and gives back floats for scalars and arrays of the broadcast shape
for arrays.
"""

import collections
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
    "bounds",
    "Bounds",
    "second_virial_coefficient",
    "saturation",
    "diagram",
    "diagrams",
    "plot",
    "Process",
    "process",
    "CurvePoint",
    "Spinodal",
    "spinodal",
    "inversion",
    "inversion_pressure",
    "boyle",
    "boyle_pressure",
]


def _shown(value):
    """A value as a message names it: as typed where it is a Python number."""
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return repr(value)
    try:
        return repr(float(value))
    except (TypeError, ValueError):
        return repr(value)


class NoStateError(ValueError):
    """No state from the given values: the message names them and says why,
    as the `vdw-thermo state` command does ("no state with T=0.9 and V=0.2:
    V must exceed 1/3"); `reason` is the why alone, in the library's words,
    and `given` holds the values as passed."""

    def __init__(self, reason, given, what="state"):
        shown = " and ".join(f"{name}={_shown(value)}" for name, value in given.items())
        super().__init__(f"no {what} with {shown}: {reason}")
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


# The saturated phases' properties a Saturation names, as the saturation
# table does: hf is the liquid's h, hg the vapour's.
_SATURATED = ("Z", "u", "h", "s", "g")


class Saturation(_Record):
    """A point of the saturation curve: T, P, the saturated liquid's (Vf)
    and vapour's (Vg) volumes, and as the saturation table names them the
    liquid's (f) and vapour's (g) Z, u, h, s and g: Zf, Zg, uf, ug, hf, hg,
    sf, sg, gf, gg, as the saturation table gives them; at the critical
    point both sides are the critical state. state(T=..., x=...).liquid
    gives every property of a saturated phase. `problem` is '' where there
    is a state, else why there is none
    (array calls only, whose such elements are NaN in every field; a scalar
    call raises NoStateError)."""

    _fields = ("T", "P", "Vf", "Vg") + tuple(name + side for name in _SATURATED
                                             for side in ("f", "g"))

    def __init__(self, values, problem, source):
        super().__init__(values)
        self._problem = problem
        # (fluid, rows of T, P, Vf, Vg, shape, scalar): the saturated
        # phases' states, found when one of their fields is first read, so
        # that the curve alone costs no more than the curve.
        self._source = source

    @property
    def problem(self):
        if isinstance(self._problem, tuple):  # the codes, named when first asked
            self._problem = _reasons(*self._problem)
        return self._problem

    def __getattr__(self, name):
        if name not in self._fields or "_source" not in self.__dict__:
            raise AttributeError(f"'Saturation' object has no attribute {name!r}")
        fluid, curve, shape, scalar = self._source
        T, _, Vf, Vg = curve
        liquid, vapour = _core.saturated_states(fluid._core, T, Vf, Vg)
        for side, rows in (("f", liquid), ("g", vapour)):
            for field, row in zip(State._fields, rows):
                if field in _SATURATED:
                    self.__dict__[field + side] = float(row[0]) if scalar else row.reshape(shape)
        return self.__dict__[name]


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

    _fields = tuple(name for name, _, _ in _core.STATE_FIELDS)

    @classmethod
    def units(cls):
        """Each field's unit in reduced form ("Tc", "R*Tc", "" for a pure
        number), as the library gives it:

            >>> vdw_thermo.State.units()["h"], vdw_thermo.State.units()["Z"]
            ('R*Tc', '')
        """
        return {name: unit for name, unit, _ in _core.STATE_FIELDS}

    @classmethod
    def meanings(cls):
        """What each field is, in a short phrase, as the library gives it:

            >>> vdw_thermo.State.meanings()["mu_JT"]
            'Joule-Thomson coefficient'
        """
        return {name: meaning for name, _, meaning in _core.STATE_FIELDS}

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

    def asdict(self):
        """The fields as a dict, in order, and the phase."""
        return {**super().asdict(), "phase": self.phase}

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


_PHASE_CODES = {name: code for code, name in enumerate(_core.PHASES)}
# The code of an element with no state, whose phase is named ''.
_NO_PHASE = 255


def _phase_name(code):
    return _core.PHASES[code] if code < len(_core.PHASES) else ""


@functools.lru_cache(maxsize=None)
def _reason(code, pair, lowest=math.nan, highest=math.nan):
    return _core.no_state_reason(code, pair, lowest, highest)


# The code of a value that is NaN or infinite, whose reason names the value.
_NOT_FINITE = _core.NOT_FINITE


def _not_finite(name):
    return f"{name} is not a finite number"


def _reason_named(code, pair, given, lowest=math.nan, highest=math.nan):
    """The reason for one element, naming the value that is not finite."""
    if code == _NOT_FINITE:
        for name in pair:
            if name in given and not np.isfinite(float(given[name])):
                return _not_finite(name)
    return _reason(code, pair, lowest, highest)


def _reasons(codes, shape, pair, lowest, highest, given):
    """The reasons of an array call, '' where there is a state. A reason that
    names the range of the second value is made for each element, and one
    for a value not finite names it."""
    reasons = _named(codes, functools.partial(_reason, pair=pair))
    ranged = np.flatnonzero(np.isfinite(lowest) & (codes != 0))
    for i in ranged:
        reasons[i] = _reason(int(codes[i]), pair, float(lowest[i]), float(highest[i]))
    not_finite = codes == _NOT_FINITE
    for name in reversed([name for name in pair if name in given]):
        reasons[not_finite & ~np.isfinite(given[name])] = _not_finite(name)
    return reasons.reshape(shape)


def _inputs(*values):
    """Broadcasts `values`: their flat contiguous float64 arrays, their
    shape, and whether every one was a scalar (not an array or sequence)."""
    scalar = all(np.ndim(v) == 0 and not isinstance(v, np.ndarray) for v in values)
    arrays = np.broadcast_arrays(*(np.asarray(v, dtype=np.float64) for v in values))
    shape = arrays[0].shape
    return [np.ascontiguousarray(a).reshape(-1) for a in arrays], shape, scalar


def _listed(names, conjunction):
    """"T, P or V": names as a sentence lists them."""
    return ", ".join(names[:-1]) + f" {conjunction} " + names[-1]


def _unpack(names, rows, shape, scalar):
    if scalar:
        return {name: float(row[0]) for name, row in zip(names, rows)}
    return {name: row.reshape(shape) for name, row in zip(names, rows)}


def _one_of(**given):
    chosen = [(name, value) for name, value in given.items() if value is not None]
    if len(chosen) != 1:
        raise TypeError("give one of " + " or ".join(f"{name}=" for name in given))
    return chosen[0]


def _saturation(fluid, T, P):
    given, values = _one_of(T=T, P=P)
    (flat,), shape, scalar = _inputs(values)
    curve, problem = _core.saturation(given, flat)
    pair = given + "x"
    if scalar and problem[0] != 0:
        raise NoStateError(_reason_named(int(problem[0]), pair, {given: values}),
                           {given: values}, what="saturation state")
    nan = np.full(len(problem), math.nan)
    return Saturation(_unpack(("T", "P", "Vf", "Vg"), curve, shape, scalar),
                      "" if scalar else (problem, shape, pair, nan, nan, {given: flat}),
                      (fluid, curve, shape, scalar))


def saturation(T=None, P=None, fluid=None):
    """The saturation state at temperatures T or at pressures P (give one).

    T from 0.01 to 1 and P from 7.17e-146 to 1, where the curve ends at the
    critical point, as `vdw-thermo table` takes them. Scalars give floats
    and raise NoStateError for a value off the curve; arrays give arrays of
    their shape, NaN where an element is off the curve and the reason in
    `problem`:

        >>> vdw_thermo.saturation(T=[0.5, 0.9]).P
        array([0.0277887 , 0.64699835])
        >>> at = vdw_thermo.saturation(T=0.9)
        >>> round(at.hg - at.hf, 6), round(at.sg - at.sf, 6)
        (1.808956, 2.009951)
        >>> vdw_thermo.saturation(P=[0.5, 2.0]).problem
        array(['', 'no two phases at or above the critical pressure, P = 1'], dtype=object)
        >>> vdw_thermo.saturation(T=1.01)
        Traceback (most recent call last):
        ...
        vdw_thermo.NoStateError: no saturation state with T=1.01: no two phases at or above the critical temperature, T = 1

    h, s, u and g are those of `fluid` (default_fluid unless given); T, P
    and the volumes do not depend on it.
    """
    return _saturation(default_fluid if fluid is None else fluid, T, P)


_PAIRS = {frozenset(pair[0]): pair[0] for pair in _core.PAIRS}
_NAMES = "".join(dict.fromkeys("".join(pair[0] for pair in _core.PAIRS)))
_BRANCHES = {None: 0, "stable": 0, "liquid": 1, "vapour": 2, "vapor": 2}


Bounds = collections.namedtuple(
    "Bounds", "lowest highest lowest_included highest_included lowest_text highest_text")
Bounds.__doc__ = """The values a property given in a pair may take, from lowest to
highest, each end included or not, and each end as the reasons print it
("" for an end at infinity)."""


def bounds(name):
    """The bounds of T, P, V, u, h, s or x given in a pair, and of a
    diagram's lines of it, as the library gives them: T from 0.01 to 1e6,
    P from 7.17e-146 to 1e6, V above 1/3, x from 0 to 1; u, h and s any
    finite number, whose range depends on the pair's other value.

        >>> vdw_thermo.bounds("V")
        Bounds(lowest=0.3333333333333333, highest=inf, lowest_included=False, highest_included=False, lowest_text='1/3', highest_text='')
    """
    if name not in _NAMES:
        raise ValueError(f"unknown property {name!r}: choose " + _listed(_NAMES, "or"))
    return Bounds(*_core.bounds(name))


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
    for name in names:
        if name not in _NAMES:
            raise TypeError(f"unknown property {name!r}: choose " + _listed(_NAMES, "or"))
        if given[name] is None:
            raise TypeError(f"{name} must be a number, not None")
    if len(names) != 2:
        raise TypeError("give two of " + _listed(_NAMES, "and") + ", as in T=0.9, P=0.5")
    pair = _PAIRS[frozenset(names)]
    if branch not in _BRANCHES:
        raise ValueError(f"invalid branch {branch!r}: choose 'liquid', 'vapour' (or 'vapor') "
                         "or None")
    (a, b), shape, scalar = _inputs(given[pair[0]], given[pair[1]])
    found = _core.states(fluid._core, pair, a, b, _BRANCHES[branch], most)
    return pair, shape, scalar, {pair[0]: a, pair[1]: b}, found


def _kth(fluid, k, shape, scalar, rows, phase, count, problem):
    """The k-th state of each element as a State; `problem` is what its
    reasons are made from: (codes, pair, lowest, highest, given values)."""
    values_k = np.ascontiguousarray(rows[:, k, :])
    codes = phase[k].copy()
    values = _unpack(State._fields, values_k, shape, scalar)
    source = (fluid, values_k, codes, shape, scalar)
    if scalar:
        return State(values, _phase_name(int(codes[0])), "", int(count[0]), source)
    # Where there is no k-th state, the phase means nothing: its name is ''.
    codes_named = codes.copy()
    codes_named[count <= k] = _NO_PHASE
    codes, pair, lowest, highest, given = problem
    return State(values, (codes_named, shape), (codes, shape, pair, lowest, highest, given),
                 count.astype(np.int64).reshape(shape), source)


def _state(fluid, given, branch=None):
    """The first state that the two keyword arguments in `given` fix."""
    pair, shape, scalar, values, (rows, phase, count, problem, lowest, highest) = _solve(
        fluid, given, branch)
    if scalar and count[0] == 0:
        raise NoStateError(_reason_named(int(problem[0]), pair, given, float(lowest[0]),
                                         float(highest[0])), dict(given))
    return _kth(fluid, 0, shape, scalar, rows, phase, count, (problem, pair, lowest, highest,
                                                             values))


def _states(fluid, given, branch=None):
    """Every state that the two scalar keyword arguments in `given` fix."""
    pair, shape, scalar, values, (rows, phase, count, problem, lowest, highest) = _solve(
        fluid, given, branch, _core.STATES_MOST)
    if not scalar:
        raise TypeError("states() takes scalars: state() takes arrays and gives the first "
                        "state of each element, and how many there are in `count`")
    if count[0] == 0:
        raise NoStateError(_reason_named(int(problem[0]), pair, given, float(lowest[0]),
                                         float(highest[0])), dict(given))
    return [_kth(fluid, k, shape, scalar, rows, phase, count, (problem, pair, lowest, highest,
                                                              values))
            for k in range(int(count[0]))]


def state(branch=None, **given):
    """The state of default_fluid that two of its properties fix.

    Give two of T, P, V, u, h, s and x as keywords, as the `vdw-thermo state`
    command takes them: any of the 21 pairs (pairs() lists them). `branch`
    ("liquid" or "vapour", also spelt "vapor", as `state --branch`) asks for
    the state on that branch of the isotherm, metastable between the
    saturation curve and the spinodal, for the pairs pairs() marks; None
    gives the stable state. Another keyword raises TypeError naming it.

    Scalars give a State of floats, or raise NoStateError with the command's
    message, which names the values and says why (a value that is NaN or
    infinite is named); arrays (broadcast against each other and against scalars) give a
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
        >>> vdw_thermo.state(T=0.9, V=0.2)
        Traceback (most recent call last):
        ...
        vdw_thermo.NoStateError: no state with T=0.9 and V=0.2: V must exceed 1/3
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


# The library's diagrams: name -> (title, x axis, y axis, the lists it
# draws), each axis (State field, label, logarithmic); and the lists a
# diagram may be given, by name.
_DIAGRAMS = {name: (title, x, y, draws) for name, title, x, y, draws in _core.DIAGRAMS}
_LISTS = tuple(name for name, *_ in _core.DIAGRAM_LISTS)


def _line_values(kind, values):
    """A list of lines as the compiled half takes it: floats, or None."""
    if values is None:
        return None
    return [float(v) for v in np.atleast_1d(np.asarray(values, dtype=np.float64)).reshape(-1)]


def _diagram(fluid, name, **lines):
    if name not in _DIAGRAMS:
        raise ValueError(f"unknown diagram {name!r}: choose " + ", ".join(_DIAGRAMS))
    for kind in lines:
        if kind not in _LISTS:
            raise TypeError(f"no lines {kind!r}: choose " + ", ".join(_LISTS))
    given = {kind: _line_values(kind, lines.get(kind)) for kind in _LISTS}
    curves = _core.diagram(fluid._core, name, **given)
    result = []
    for curve, rows, phase in curves:
        values = _unpack(State._fields, rows, rows.shape[1:], False)
        no_problem = np.zeros(len(phase), dtype=np.uint8)
        nan = np.full(len(phase), math.nan)
        result.append((curve, State(values, (phase, phase.shape),
                                    (no_problem, phase.shape, "TP", nan, nan, {}),
                                    np.ones(len(phase), dtype=np.int64),
                                    (fluid, rows, phase, phase.shape, False))))
    return result


def diagram(name, isotherms=None, isobars=None, qualities=None, isochores=None, isentropes=None,
            isenthalps=None, fluid=None):
    """The curves of a diagram, as `vdw-thermo chart --diagram NAME` writes them.

    `name` is "hs" (h over s, the Mollier diagram), "ts", "ph", "pv", "pt"
    (the phase diagram: saturation curve, spinodals, inversion and Boyle
    curves, isochores) or "zp" (the compressibility chart, Z over P, with
    isotherms); diagrams() tells what each draws. isotherms (temperatures),
    isobars (pressures), qualities (x from 0 to 1), isochores (volumes, on
    ts and pt), isentropes (on ph) and isenthalps (on ts) replace the
    diagram's own lines where given; [] leaves them out. A list the diagram
    does not draw, or a value outside the model's bounds, raises ValueError
    with the model's words.

    Returns a list of (name, State) in the file's order. Each State holds
    arrays of every property along its curve: each point is the state that
    state() gives at its T and V on the branch it lies on (metastable on the
    spinodals and parts of the loops, inversion and Boyle curves; two-phase
    only in the dome, with its x), and between the spinodals, which no pair
    gives, 'unstable', with cp, w, kappa_T, alpha_P and mu_JT NaN.

        >>> [name for name, _ in vdw_thermo.diagram("ts", isotherms=[], isobars=[0.5])][:4]
        ['saturated liquid', 'saturated vapour', 'critical point', 'quality x=0.1']
        >>> vdw_thermo.diagram("hs", isochores=[1])
        Traceback (most recent call last):
        ...
        ValueError: isochores are drawn on the ts or pt diagram, not on hs

    h and s are those of `fluid` (default_fluid unless given).
    """
    return _diagram(default_fluid if fluid is None else fluid, name, isotherms=isotherms,
                    isobars=isobars, qualities=qualities, isochores=isochores,
                    isentropes=isentropes, isenthalps=isenthalps)


def diagrams():
    """What each diagram shows, as the library describes it: a dict from
    its name to (title, x axis, y axis, the lists it draws), each axis a
    tuple (State field, label, logarithmic).

        >>> vdw_thermo.diagrams()["pt"]
        ('P-T (phase) diagram', ('T', 'T / Tc', False), ('P', 'P / Pc', False), ('isochores',))
    """
    return dict(_DIAGRAMS)


def plot(name, ax=None, isotherms=None, isobars=None, qualities=None, isochores=None,
         isentropes=None, isenthalps=None, labels=True, legend=True, fluid=None):
    """Draws the diagram `name` ("hs", "ts", "ph", "pv", "pt" or "zp") with
    matplotlib, as the program's plot script draws `chart --diagram`.

    Takes every list diagram() takes; draws on `ax` (a matplotlib Axes), or
    on a new figure's. Each family of curves has a colour of its own
    (isotherms in shades of red from cold to hot); with `labels`, each
    isoline is named by its value at a place along it where no other label
    lies; with `legend`, the families are named below the diagram (on a
    figure with constrained layout, as the one plot() makes) or inside it,
    clear of the labels. h and s are those of `fluid` (default_fluid unless
    given). Returns the Axes.
    matplotlib is needed for this function only.
    """
    from . import _plot

    curves = _diagram(default_fluid if fluid is None else fluid, name, isotherms=isotherms,
                      isobars=isobars, qualities=qualities, isochores=isochores,
                      isentropes=isentropes, isenthalps=isenthalps)
    return _plot.draw(name, _DIAGRAMS[name], curves, ax=ax, labels=labels, legend=legend)


class Process:
    """An ideal process between two states: `kind`, `states` (a State of
    arrays along the path, every one the stable state there), and du, dh,
    ds, q (the heat the fluid takes in) and w (the work it does), floats in
    the reduced units of State, with q - w = du to rounding."""

    def __init__(self, kind, states, du, dh, ds, q, w):
        self.kind = kind
        self.states = states
        self.du, self.dh, self.ds, self.q, self.w = du, dh, ds, q, w

    def __repr__(self):
        return (f"Process({self.kind!r}, {len(self.states.T)} states, du={self.du!r}, "
                f"dh={self.dh!r}, ds={self.ds!r}, q={self.q!r}, w={self.w!r})")


# The library's processes: name -> (what it holds, what of B it ends at).
_PROCESSES = {name: (held, ends_at) for name, held, ends_at in _core.PROCESSES}


def _one(state, which):
    """A scalar State's fields and phase code, as the compiled half takes them."""
    if not isinstance(state, State) or not isinstance(state.T, float):
        raise TypeError(f"{which} must be a State of one state, as state() gives it")
    values = np.array([getattr(state, name) for name in State._fields], dtype=np.float64)
    return values, _PHASE_CODES.get(state.phase, 0)


def _process(fluid, kind, a, b, count=401):
    if kind not in _PROCESSES:
        raise ValueError(f"unknown process {kind!r}: choose " + ", ".join(_PROCESSES))
    a_values, a_phase = _one(a, "a")
    b_values, b_phase = _one(b, "b")
    rows, phase, du, dh, ds, q, w = _core.process(fluid._core, kind, a_values, a_phase, b_values,
                                                  b_phase, int(count))
    n = len(phase)
    nan = np.full(n, math.nan)
    states = State(_unpack(State._fields, rows, (n,), False), (phase, (n,)),
                   (np.zeros(n, dtype=np.uint8), (n,), "TP", nan, nan, {}),
                   np.ones(n, dtype=np.int64), (fluid, rows, phase, (n,), False))
    return Process(kind, states, du, dh, ds, q, w)


def process(kind, a, b, count=401, fluid=None):
    """The ideal process `kind` from the state `a` towards the state `b`:
    "isentropic", "isenthalpic" or "isothermal" (ending at b's pressure),
    "isobaric" or "isochoric" (ending at b's temperature), through `count`
    stable states. Raises ValueError with the model's words where it has no
    path (a metastable end, an end on the saturation line, a path that
    leaves the model's states).

        >>> a = vdw_thermo.state(T=1.2, P=1.5)
        >>> expansion = vdw_thermo.process("isentropic", a, vdw_thermo.state(T=0.9, P=0.3))
        >>> round(expansion.states.x[-1], 4), expansion.q, round(expansion.w, 4)
        (0.7372, 0.0, 0.5828)

    h and s are those of `fluid` (default_fluid unless given).
    """
    return _process(default_fluid if fluid is None else fluid, kind, a, b, count)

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
