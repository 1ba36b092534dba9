#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# licence_check.sh -- every source file names its licence in an SPDX line near its top, so that
# a file copied out of the project still says under what terms. The package's copyright file is
# the statement of the licence itself, in a format that takes no comment. Usage: licence_check.sh
# ROOT
set -euo pipefail
cd "$1"
status=0
while IFS= read -r -d '' file; do
    if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
        echo "$file: no SPDX-License-Identifier line in its first three lines" >&2
        status=1
    fi
done < <(find coding shell treecoder tablecoder tests bench web docs completion packaging .ci \
             CMakeLists.txt \( -name node_modules -o -name golden -o -name corpus -o -name copyright.in \) -prune -o \
             -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.in' \
             -o -name '*.sh' -o -name '*.py' -o -name '*.cmake' -o -name 'CMakeLists.txt' \
             -o -name '*.js' -o -name '*.mjs' -o -name '*.css' -o -name '*.html' -o -name '*.bash' \
             -o -name run \) -print0)
exit "$status"
