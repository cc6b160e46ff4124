"""A state found again from any pair of its own properties comes back.

The states are drawn where every pair fixes them well (the model's header
names the places where one does not: a cold liquid's V fixes P only to its
rounding, and near zero pressure (h, s) hardly fixes T); there each pair
gives the state back to 1e-9 relative.
"""

import math

from hypothesis import given, settings, strategies as st

import vdw_thermo

FIELDS = ["T", "P", "V", "h", "s"]
PAIRS = ["TP", "TV", "Tx", "Px", "Ph", "Ps", "hs"]


def close(a, b):
    return math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-9)


def comes_back(state):
    values = state.asdict()
    two_phase = state.phase == "two-phase"
    tried = 0
    for pair in PAIRS:
        if ("x" in pair and not two_phase) or (pair == "TP" and two_phase):
            continue
        again = vdw_thermo.state(**{name: values[name] for name in pair})
        for field in FIELDS:
            assert close(getattr(again, field), values[field]), (pair, field, state, again)
        # Next to the saturated liquid or vapour (x = 0 or 1), within what
        # the pair fixes of x, it may find the one phase.
        edge = "liquid" if state.x < 1e-9 else "vapour" if state.x > 1 - 1e-9 else None
        assert again.phase in (state.phase, edge), (pair, state, again)
        tried += 1
    assert tried == (6 if two_phase else 5)


@settings(max_examples=150, deadline=None, derandomize=True)
@given(T=st.floats(0.3, 20.0), P=st.floats(1e-3, 50.0))
def test_one_phase(T, P):
    sat = vdw_thermo.saturation(T=T)
    if T < 1 and math.isclose(P, sat.P, rel_tol=1e-6):
        return  # on the saturation line: (T, P) is no state there
    comes_back(vdw_thermo.state(T=T, P=P))


@settings(max_examples=100, deadline=None, derandomize=True)
@given(T=st.floats(0.3, 0.99), x=st.floats(0.0, 1.0))
def test_two_phase(T, x):
    comes_back(vdw_thermo.state(T=T, x=x))
