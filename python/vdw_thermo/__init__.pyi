# Types of the package's interface, for editors and type checkers.
from typing import (Any, Generic, Literal, NamedTuple, Optional, Sequence, TypeVar, Union,
                    overload)

import numpy as np
import numpy.typing as npt

Float = np.float64
Array = npt.NDArray[np.float64]
ArrayLike = npt.ArrayLike
DiagramName = Literal["hs", "ts", "ph", "pv", "pt", "zp"]
BranchName = Optional[Literal["liquid", "vapour", "vapor", "stable"]]
ListName = Literal["isotherms", "isobars", "qualities", "isochores", "isentropes", "isenthalps"]
ProcessName = Literal["isentropic", "isenthalpic", "isobaric", "isothermal", "isochoric"]
Axis = tuple[str, str, bool]
PropertyName = Literal["T", "P", "V", "u", "h", "s", "g", "a"]
_N = TypeVar("_N", float, Array)  # a scalar call's floats, an array call's arrays

class NoStateError(ValueError):
    reason: str
    given: dict[str, Any]
    def __init__(self, reason: str, given: dict[str, Any], what: str = "state") -> None: ...

class Saturation(Generic[_N]):
    T: _N
    P: _N
    Vf: _N
    Vg: _N
    Zf: _N
    Zg: _N
    uf: _N
    ug: _N
    hf: _N
    hg: _N
    sf: _N
    sg: _N
    gf: _N
    gg: _N
    @property
    def problem(self) -> Union[str, npt.NDArray[np.object_]]: ...
    @classmethod
    def fields(cls) -> tuple[str, ...]: ...
    def asdict(self) -> dict[str, _N]: ...

class State(Generic[_N]):
    T: _N
    P: _N
    V: _N
    u: _N
    h: _N
    s: _N
    g: _N
    a: _N
    Z: _N
    cv: _N
    cp: _N
    w: _N
    kappa_T: _N
    alpha_P: _N
    mu_JT: _N
    phi: _N
    x: _N
    @property
    def count(self) -> Union[int, npt.NDArray[np.int64]]: ...
    @property
    def liquid(self) -> State[_N]: ...
    @property
    def vapour(self) -> State[_N]: ...
    def derivative(self, of: PropertyName, by: PropertyName, held: PropertyName) -> _N: ...
    @property
    def phase(self) -> Union[str, npt.NDArray[np.object_]]: ...
    @property
    def problem(self) -> Union[str, npt.NDArray[np.object_]]: ...
    @classmethod
    def fields(cls) -> tuple[str, ...]: ...
    @classmethod
    def units(cls) -> dict[str, str]: ...
    @classmethod
    def meanings(cls) -> dict[str, str]: ...
    def asdict(self) -> dict[str, Any]: ...

class Process:
    kind: ProcessName
    states: State[Array]
    du: float
    dh: float
    ds: float
    q: float
    w: float

class Fluid:
    def __init__(self, cv: float = 1.5, h0: float = 0.0, s0: float = 0.0) -> None: ...
    @property
    def cv(self) -> float: ...
    @property
    def h0(self) -> float: ...
    @property
    def s0(self) -> float: ...
    def with_reference(self, T: float, V: float) -> Fluid: ...
    @overload
    def state(self, branch: BranchName = None, *, T: float = ..., P: float = ..., V: float = ...,
              u: float = ..., h: float = ..., s: float = ..., x: float = ...) -> State[float]: ...
    @overload
    def state(self, branch: BranchName = None, **given: ArrayLike) -> State[Array]: ...
    def states(self, branch: BranchName = None, *, T: float = ..., P: float = ..., V: float = ...,
               u: float = ..., h: float = ..., s: float = ..., x: float = ...
               ) -> list[State[float]]: ...
    def diagram(self, name: DiagramName, **lines: Optional[Sequence[float]]
                ) -> list[tuple[str, State[Array]]]: ...

default_fluid: Fluid

@overload
def state(branch: BranchName = None, *, T: float = ..., P: float = ..., V: float = ...,
          u: float = ..., h: float = ..., s: float = ..., x: float = ...) -> State[float]: ...
@overload
def state(branch: BranchName = None, **given: ArrayLike) -> State[Array]: ...
def states(branch: BranchName = None, *, T: float = ..., P: float = ..., V: float = ...,
           u: float = ..., h: float = ..., s: float = ..., x: float = ...) -> list[State[float]]: ...
def pairs() -> list[tuple[str, bool, int, str]]: ...

class Bounds(NamedTuple):
    lowest: float
    highest: float
    lowest_included: bool
    highest_included: bool
    lowest_text: str
    highest_text: str

def bounds(name: Literal["T", "P", "V", "u", "h", "s", "x"]) -> Bounds: ...
@overload
def second_virial_coefficient(T: float) -> float: ...
@overload
def second_virial_coefficient(T: ArrayLike) -> Array: ...
@overload
def saturation(T: float, P: None = None, fluid: Optional[Fluid] = None) -> Saturation[float]: ...
@overload
def saturation(T: None = None, *, P: float, fluid: Optional[Fluid] = None) -> Saturation[float]: ...
@overload
def saturation(T: Optional[ArrayLike] = None, P: Optional[ArrayLike] = None,
               fluid: Optional[Fluid] = None) -> Saturation[Array]: ...
def diagram(name: DiagramName, isotherms: Optional[Sequence[float]] = None,
            isobars: Optional[Sequence[float]] = None, qualities: Optional[Sequence[float]] = None,
            isochores: Optional[Sequence[float]] = None,
            isentropes: Optional[Sequence[float]] = None,
            isenthalps: Optional[Sequence[float]] = None,
            fluid: Optional[Fluid] = None) -> list[tuple[str, State[Array]]]: ...
def diagrams() -> dict[DiagramName, tuple[str, Axis, Axis, tuple[ListName, ...]]]: ...
def plot(name: DiagramName, ax: Any = None, isotherms: Optional[Sequence[float]] = None,
         isobars: Optional[Sequence[float]] = None, qualities: Optional[Sequence[float]] = None,
         isochores: Optional[Sequence[float]] = None,
         isentropes: Optional[Sequence[float]] = None,
         isenthalps: Optional[Sequence[float]] = None, labels: bool = True, legend: bool = True,
         fluid: Optional[Fluid] = None) -> Any: ...
def process(kind: ProcessName, a: State[float], b: State[float], count: int = 401,
            fluid: Optional[Fluid] = None) -> Process: ...

class CurvePoint(Generic[_N]):
    T: _N
    P: _N
    V: _N
    @classmethod
    def fields(cls) -> tuple[str, ...]: ...
    def asdict(self) -> dict[str, _N]: ...

class Spinodal(Generic[_N]):
    liquid: CurvePoint[_N]
    vapour: CurvePoint[_N]

@overload
def spinodal(T: float) -> Spinodal[float]: ...
@overload
def spinodal(T: ArrayLike) -> Spinodal[Array]: ...
@overload
def inversion(T: float) -> CurvePoint[float]: ...
@overload
def inversion(T: ArrayLike) -> CurvePoint[Array]: ...
@overload
def boyle(T: float) -> CurvePoint[float]: ...
@overload
def boyle(T: ArrayLike) -> CurvePoint[Array]: ...
@overload
def inversion_pressure(T: float) -> float: ...
@overload
def inversion_pressure(T: ArrayLike) -> Array: ...
@overload
def boyle_pressure(T: float) -> float: ...
@overload
def boyle_pressure(T: ArrayLike) -> Array: ...
