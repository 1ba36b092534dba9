#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# layers_check.sh -- the layers of the source tree, checked from its files.
#
# The build already refuses a header of a layer above in a layer below, since the folder above is
# not on the include path of the one below: coding/ sees only itself; views/ and the stores
# (treecoder/letter_*, tablecoder/letter_*) see coding/; the shell sees them all. What an
# include path cannot see is checked here: below the shell, nothing opens a file by name, prints
# on the standard streams of its own accord or ends the process; those belong to the shell.
# Usage: layers_check.sh SOURCE_ROOT
set -euo pipefail
root="$1"
status=0
below_shell=("$root"/coding/*.h "$root"/coding/*.cpp "$root"/coding/parallel/*
             "$root"/views/*.h "$root"/views/*.cpp "$root"/treecoder/letter_* "$root"/tablecoder/letter_*)
# Each pattern, and why it is the shell's alone.
check() {
    local pattern="$1" why="$2"
    if grep -nE "$pattern" "${below_shell[@]}"; then
        echo "below the shell, a file ${why}: the shell's work" >&2
        status=1
    fi
}
check '\b(fopen|freopen|tmpfile|mkstemp|open|openat|unlink|rename)\(' "opens or names a file"
check '\b(stdout|stderr|stdin)\b|std::(cout|cerr|cin)\b' "reaches a standard stream"
check '\b(exit|_exit|abort|EXIT_SUCCESS|EXIT_FAILURE)\b' "ends the process or picks a status"
shell_headers=$(cd "$root/shell" && ls -- *.h | sed 's/\.h$//' | paste -sd '|')
check "#include \"(${shell_headers})\\.h\"" "includes a header of the shell"
# The stores and the views know nothing of each other: each stands on the coding library alone.
view_headers=$(cd "$root/views" && ls -- *.h | sed 's/\.h$//' | paste -sd '|')
if grep -nE "#include \"(${view_headers})\\.h\"" "$root"/treecoder/letter_* "$root"/tablecoder/letter_* "$root"/coding/*.* "$root"/coding/parallel/*; then
    echo "a store or the coding library includes a header of the views" >&2
    status=1
fi
if grep -nE '#include "letter_(tree|table)\.h"' "$root"/views/* "$root"/coding/*.* "$root"/coding/parallel/*; then
    echo "the views or the coding library include a store" >&2
    status=1
fi
exit "$status"
