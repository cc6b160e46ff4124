# Types of the package's interface, for editors and type checkers.
from typing import Any, Generic, Literal, Optional, Sequence, TypeVar, Union, overload

import numpy as np
import numpy.typing as npt

Float = np.float64
Array = npt.NDArray[np.float64]
ArrayLike = npt.ArrayLike
DiagramName = Literal["hs", "ts", "ph", "pv"]
_N = TypeVar("_N", float, Array)  # a scalar call's floats, an array call's arrays

class NoStateError(ValueError):
    reason: str
    given: dict[str, Any]

class Saturation(Generic[_N]):
    T: _N
    P: _N
    Vf: _N
    Vg: _N
    @classmethod
    def fields(cls) -> tuple[str, ...]: ...
    def asdict(self) -> dict[str, _N]: ...

class State(Generic[_N]):
    T: _N
    P: _N
    V: _N
    h: _N
    s: _N
    x: _N
    @property
    def phase(self) -> Union[str, npt.NDArray[np.object_]]: ...
    @property
    def problem(self) -> Union[str, npt.NDArray[np.object_]]: ...
    @classmethod
    def fields(cls) -> tuple[str, ...]: ...
    def asdict(self) -> dict[str, _N]: ...

class Fluid:
    def __init__(self, cv: float = 1.5, h0: float = 0.0, s0: float = 0.0) -> None: ...
    @property
    def cv(self) -> float: ...
    @property
    def h0(self) -> float: ...
    @property
    def s0(self) -> float: ...
    def with_reference(self, T: float, V: float) -> Fluid: ...
    def measured_from_datum(self) -> Fluid: ...
    @overload
    def state(self, *, T: float = ..., P: float = ..., V: float = ..., h: float = ...,
              s: float = ..., x: float = ...) -> State[float]: ...
    @overload
    def state(self, **given: ArrayLike) -> State[Array]: ...
    def diagram(self, name: DiagramName, isotherms: Optional[Sequence[float]] = None,
                isobars: Optional[Sequence[float]] = None,
                qualities: Optional[Sequence[float]] = None) -> list[tuple[str, State[Array]]]: ...

default_fluid: Fluid

@overload
def state(*, T: float = ..., P: float = ..., V: float = ..., h: float = ..., s: float = ...,
          x: float = ...) -> State[float]: ...
@overload
def state(**given: ArrayLike) -> State[Array]: ...
@overload
def saturation(T: float, P: None = None) -> Saturation[float]: ...
@overload
def saturation(T: None = None, *, P: float) -> Saturation[float]: ...
@overload
def saturation(T: Optional[ArrayLike] = None, P: Optional[ArrayLike] = None) -> Saturation[Array]: ...
def diagram(name: DiagramName, isotherms: Optional[Sequence[float]] = None,
            isobars: Optional[Sequence[float]] = None, qualities: Optional[Sequence[float]] = None,
            fluid: Optional[Fluid] = None) -> list[tuple[str, State[Array]]]: ...
def plot(name: DiagramName, ax: Any = None, isotherms: Optional[Sequence[float]] = None,
         isobars: Optional[Sequence[float]] = None, qualities: Optional[Sequence[float]] = None,
         labels: bool = True, fluid: Optional[Fluid] = None) -> Any: ...
