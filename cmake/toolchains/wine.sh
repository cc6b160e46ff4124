#!/bin/sh
# Runs a Windows program under Wine: the emulator of mingw-w64.cmake, through
# which CTest runs the tests and CMake the program.
#
# The first run in a while starts the Wine server of the prefix ($WINEPREFIX)
# for the next minute and has it set the prefix up. Otherwise every run
# starts a server of its own, and the helper processes that it starts keep
# the run's standard output open until that server exits, seconds after the
# program; and a new prefix's first start takes longer than a test may.
: "${WINEDEBUG:=-all}"
export WINEDEBUG
mkdir -p "${WINEPREFIX:-$HOME/.wine}"
# Status 0: a server started now, 2: one runs already.
if /usr/lib/wine/wineserver -p60 </dev/null >/dev/null 2>&1; then
  /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1
fi
exec /usr/lib/wine/wine64 "$@"
