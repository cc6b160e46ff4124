#!/usr/bin/env bash
# Completes vdw-thermo command lines as bash does at <TAB>, with the script
# found where bash-completion looks for it when it is installed:
#
#   completion_test.sh COMPLETION_SCRIPT
set -u
script=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$data/bash-completion/completions"
cp "$script" "$data/bash-completion/completions/vdw-thermo"
export XDG_DATA_DIRS=$data

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion
# Loaded on demand by name, as at the first <TAB> after "vdw-thermo ".
__load_completion vdw-thermo || { echo "bash-completion did not find the script"; exit 1; }

failures=0
# check LINE EXPECTED: the words that <TAB> at the end of LINE offers.
check() {
  local line=$1 expected=$2
  COMP_LINE=$line
  COMP_POINT=${#line}
  # Split as bash does for completion, "=" included.
  COMP_WORDS=()
  local rest=$line word
  while [[ $rest =~ ^[[:space:]]*([^[:space:]=]+|=)(.*)$ ]]; do
    COMP_WORDS+=("${BASH_REMATCH[1]}")
    rest=${BASH_REMATCH[2]}
  done
  [[ $line =~ [[:space:]=]$ && ! $line =~ =$ ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  local function
  function=$(complete -p vdw-thermo | sed -n 's/.*-F \([^ ]*\).*/\1/p')
  "$function" vdw-thermo "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  word="${COMPREPLY[*]}"
  if [[ $word == "$expected" ]]; then
    echo "ok: '$line' -> '$word'"
  else
    echo "FAILED: '$line' -> '$word', expected '$expected'"
    failures=$((failures + 1))
  fi
}

check "vdw-thermo ta" "table"
check "vdw-thermo " "table state chart --help --version"
check "vdw-thermo st" "state"
check "vdw-thermo --v" "--version"
check "vdw-thermo table --f" "--from= --format="
check "vdw-thermo table --format " "text csv json"
check "vdw-thermo table --format=j" "json"
check "vdw-thermo table --by p" "pressure"
check "vdw-thermo state T=0.9 " "T= P= V= u= h= s= x= --branch= --input= --format= --cv= --help"
check "vdw-thermo chart --c" "--cv="
check "vdw-thermo table --cv " ""
check "vdw-thermo state --format c" "csv"
check "vdw-thermo state T=" ""
check "vdw-thermo chart --o" "--output="
check "vdw-thermo chart --from" ""
check "vdw-thermo chart --" "--diagram= --isotherms= --isobars= --qualities= --isochores= \
--isentropes= --isenthalps= --cv= --output= --help"
check "vdw-thermo chart --i" "--isotherms= --isobars= --isochores= --isentropes= --isenthalps="
check "vdw-thermo chart --diagram " "hs ts ph pv pt zp"
check "vdw-thermo chart --diagram=p" "ph pv pt"
check "vdw-thermo chart --isobars " ""
check "vdw-thermo chart --qualities=0.1," ""
check "vdw-thermo table --iso" "--isotherm= --isobar="
check "vdw-thermo state --branch " "liquid vapour"
check "vdw-thermo chart --isochores " ""
exit $((failures > 0))
