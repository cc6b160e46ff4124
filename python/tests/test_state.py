import math

import numpy as np
import pytest

import vdw_thermo

FIELDS = ["T", "P", "V", "h", "s", "x"]

# A state in each region, each given by every pair that fixes it. The pairs'
# values are the program's own digits of the state first found from (T, P)
# or (T, x).
REGIONS = [
    ("liquid", "T=0.6", "P=0.5"),
    ("vapour", "T=0.95", "P=0.8"),
    ("supercritical", "T=1.5", "P=2"),
    ("cold vapour", "T=0.05", "P=1e-30"),
    ("two-phase", "T=0.8", "x=0.3"),
]


def pairs_of(state):
    """Every pair that fixes `state`, as keyword dicts, from its own values."""
    two_phase = state["phase"] == "two-phase"
    for pair in ["TP", "TV", "Tx", "Px", "Ph", "Ps", "hs"]:
        if ("x" in pair and not two_phase) or (pair == "TP" and two_phase):
            continue
        yield {name: state[name] for name in pair}


@pytest.mark.parametrize("name,first,second", REGIONS, ids=[r[0] for r in REGIONS])
def test_the_program_s_doubles(program, name, first, second):
    expected = program.state(first, second)
    for given in pairs_of(expected):
        want = program.state(*(f"{k}={v!r}" for k, v in given.items()))
        got = vdw_thermo.state(**given)
        for field in FIELDS:
            value = getattr(got, field)
            assert isinstance(value, float)
            assert value == want[field] or (math.isnan(value) and want[field] is None), (given, field)
        assert got.phase == want["phase"] and got.problem == ""


def test_arrays_give_the_scalars_doubles():
    T = np.array([0.3, 0.6, 0.95, 1.5, 40.0])
    P = np.array([[1e-3], [0.5], [3.0]])
    states = vdw_thermo.state(T=T, P=P)
    assert states.phase.shape == states.problem.shape == (3, 5)
    for field in FIELDS:
        value = getattr(states, field)
        assert value.dtype == np.float64 and value.shape == (3, 5)
    for i, p in enumerate(P[:, 0]):
        for j, t in enumerate(T):
            one = vdw_thermo.state(T=t, P=p)
            assert [getattr(states, f)[i, j] for f in FIELDS[:5]] == [getattr(one, f) for f in FIELDS[:5]]
            assert states.phase[i, j] == one.phase
    # A scalar against an array, and the other way round.
    assert vdw_thermo.state(T=0.9, P=[0.1, 0.2]).V.shape == (2,)
    assert vdw_thermo.state(T=[[0.9, 1.1]], P=0.1).V.shape == (1, 2)
    assert vdw_thermo.state(T=np.empty((0, 3)), P=0.1).h.shape == (0, 3)
    with pytest.raises(ValueError):
        vdw_thermo.state(T=[0.9, 1.0, 1.1], P=[0.1, 0.2])


# Pairs with no state, one for each kind of reason the program gives; a few
# with the words written out, where the reason depends on which values were
# given (the program and the package share the function that makes it).
NO_STATE = [
    ("T=0.9", "V=0.2", "V must exceed 1/3"),
    ("T=0.005", "P=0.1", "T must be at least 0.01"),
    ("T=2e6", "P=0.1", None),
    ("T=0.9", "P=0", None),
    ("T=0.9", "P=1e-200", "P must be at least 7.17e-146, the saturation pressure at T = 0.01"),
    ("T=0.9", "P=2e6", None),
    ("T=0.9", "x=1.5", None),
    ("T=1.2", "x=0.5", None),
    ("P=1.2", "x=0.5", None),
    ("P=0.1", "h=-100", None),
    ("P=0.1", "s=-100", None),
    ("h=-100", "s=1", None),
    ("P=1e-300", "h=1", None),
    ("P=0.5", "h=1e8", "its temperature would lie above T = 1e6, where the model's states end"),
    ("h=1e8", "s=1", "its pressure would lie above P = 1e6, where the model's states end"),
]


def test_no_state_raises_the_program_s_message(program):
    # The message is the program's, without its name: the inputs as typed,
    # then the library's reason.
    reasons = []
    for first, second, words in NO_STATE:
        given = {pair.split("=")[0]: float(pair.split("=")[1]) for pair in (first, second)}
        reason = program.state_error(first, second)
        with pytest.raises(vdw_thermo.NoStateError) as raised:
            vdw_thermo.state(**given)
        assert raised.value.reason == reason and raised.value.given == given
        shown = " and ".join(f"{name}={value!r}" for name, value in given.items())
        assert str(raised.value) == f"no state with {shown}: {reason}"
        assert words is None or reason == words
        assert isinstance(raised.value, ValueError)
        reasons.append(reason)
    assert len(set(reasons)) >= 14
    with pytest.raises(vdw_thermo.NoStateError,
                       match=r"^no state with T=0\.9 and V=0\.2: V must exceed 1/3$"):
        vdw_thermo.state(T=0.9, V=0.2)


@pytest.mark.parametrize("given,message", [
    # The command line takes no NaN: the value that is not finite is named.
    ({"T": math.nan, "P": 0.1}, "no state with T=nan and P=0.1: T is not a finite number"),
    ({"P": 0.1, "h": math.inf}, "no state with P=0.1 and h=inf: h is not a finite number"),
    ({"s": -math.inf, "P": 0.1}, "no state with s=-inf and P=0.1: s is not a finite number"),
])
def test_a_value_not_finite_is_named(given, message):
    with pytest.raises(vdw_thermo.NoStateError) as raised:
        vdw_thermo.state(**given)
    assert str(raised.value) == message
    states = vdw_thermo.state(T=[0.9, math.nan, math.nan, 0.9], P=[0.5, 0.5, math.nan, math.inf])
    assert list(states.problem) == ["", "T is not a finite number", "T is not a finite number",
                                    "P is not a finite number"]


def test_the_saturation_line_has_no_single_state(program):
    P = vdw_thermo.saturation(T=0.9).P
    with pytest.raises(vdw_thermo.NoStateError, match="saturation line"):
        vdw_thermo.state(T=0.9, P=P)
    assert program.state_error("T=0.9", f"P={P!r}") == "T and P lie on the saturation line, " \
        "where the volume is not fixed (give x, or a branch)"


def test_one_bad_element_keeps_the_rest():
    states = vdw_thermo.state(T=[0.9, 0.9, 0.005, 0.9], V=[2.0, 0.2, 2.0, 1.0])
    assert list(states.problem) == ["", "V must exceed 1/3", "T must be at least 0.01", ""]
    assert list(states.phase) == ["two-phase", "", "", "two-phase"]
    for field in FIELDS:
        value = getattr(states, field)
        assert np.isnan(value[1]) and np.isnan(value[2])
    assert states.V[0] == 2.0 and states.V[3] == 1.0
    assert states.h[3] == vdw_thermo.state(T=0.9, V=1.0).h


@pytest.mark.parametrize("given,message", [
    ({"T": 0.9}, "give two of T, P, V, u, h, s and x, as in T=0.9, P=0.5"),
    ({"T": 0.9, "P": 0.5, "V": 1.0}, "give two of T, P, V, u, h, s and x, as in T=0.9, P=0.5"),
    ({"T": 0.9, "Q": 0.5}, "unknown property 'Q': choose T, P, V, u, h, s or x"),
    ({"T": 0.9, "g": 0.5}, "unknown property 'g': choose T, P, V, u, h, s or x"),
    ({"T": 0.9, "P": None}, "P must be a number, not None"),
])
def test_a_pair_it_does_not_take(given, message):
    with pytest.raises(TypeError) as raised:
        vdw_thermo.state(**given)
    assert str(raised.value) == message


def test_branches_as_the_command_line_names_them(program):
    # "vapor" is "vapour"; a metastable state on each branch, as `--branch`.
    for branch, P in [("liquid", 0.6), ("vapour", 0.7), ("vapor", 0.7)]:
        want = program.state("T=0.9", f"P={P}", "--branch", branch.replace("vapor", "vapour"))
        got = vdw_thermo.state(T=0.9, P=P, branch=branch)
        assert got.phase == want["phase"] and got.V == want["V"]
    with pytest.raises(ValueError, match="invalid branch 'gas'"):
        vdw_thermo.state(T=0.9, P=0.7, branch="gas")


def test_asdict_holds_every_field_and_the_phase():
    state = vdw_thermo.state(T=0.9, V=1.0)
    record = state.asdict()
    assert list(record) == [*vdw_thermo.State.fields(), "phase"]
    assert record["phase"] == "two-phase" and record["x"] == state.x


def test_the_lowest_pressure_as_printed_gives_states(program):
    # The reasons print the lowest pressure as 7.17e-146, a little below it:
    # typed back, it is that bound, as on the command line.
    want = program.state("T=0.5", "P=7.17e-146")
    got = vdw_thermo.state(T=0.5, P=7.17e-146)
    assert got.P == want["P"] == vdw_thermo.saturation(T=0.01).P
    assert got.V == want["V"] and got.phase == want["phase"] == "vapour"


def test_bounds_and_units_as_the_library_gives_them():
    # The numbers the reasons name: T from 0.01 to 1e6, P from the
    # saturation pressure at T = 0.01 to 1e6, V above 1/3, x from 0 to 1.
    T, P, V, x, h = (vdw_thermo.bounds(name) for name in "TPVxh")
    assert (T.lowest, T.highest, T.lowest_text, T.highest_text) == (0.01, 1e6, "0.01", "1e6")
    assert P.lowest == vdw_thermo.saturation(T=0.01).P and P.lowest_text == "7.17e-146"
    assert V.lowest == 1 / 3 and not V.lowest_included and V.highest == math.inf
    assert (x.lowest, x.highest, x.lowest_included, x.highest_included) == (0, 1, True, True)
    assert (h.lowest, h.highest) == (-math.inf, math.inf)
    with pytest.raises(ValueError, match="unknown property 'g'"):
        vdw_thermo.bounds("g")
    units = vdw_thermo.State.units()
    assert list(units) == list(vdw_thermo.State.fields())
    assert (units["T"], units["P"], units["V"], units["h"], units["s"], units["Z"]) == \
        ("Tc", "Pc", "Vc", "R*Tc", "R", "")
    assert vdw_thermo.State.meanings()["cp"] == "heat capacity at constant pressure"
