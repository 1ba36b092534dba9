#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# layers_check.sh -- the two layers of the source tree, checked from its files.
#
# The build already refuses a shell header in the coding library or a store, since neither has
# the shell's folder on its include path. What the include path cannot see is checked here: the
# coding library opens no file by name, prints nothing on the standard streams of its own
# accord and ends no process; those belong to the shell. Usage: layers_check.sh SOURCE_ROOT
set -euo pipefail
root="$1"
status=0
library=("$root"/coding/*.h "$root"/coding/*.cpp "$root"/treecoder/letter_* "$root"/tablecoder/letter_*)
# Each pattern, and why it is the shell's alone.
check() {
    local pattern="$1" why="$2"
    if grep -nE "$pattern" "${library[@]}"; then
        echo "the coding library ${why}: the shell's work" >&2
        status=1
    fi
}
check '\b(fopen|freopen|tmpfile|mkstemp|open|openat|unlink|rename)\(' "opens or names a file"
check '\b(stdout|stderr|stdin)\b|std::(cout|cerr|cin)\b' "reaches a standard stream"
check '\b(exit|_exit|abort|EXIT_SUCCESS|EXIT_FAILURE)\b' "ends the process or picks a status"
check '#include "(driver|command_line|answers|encoded_output|standard_streams|progress_display|coder_description)\.h"' \
      "includes a header of the shell"
exit "$status"
