#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# licence_check.sh -- every source file names its licence in an SPDX line near its top, so that
# a file copied out of the project still says under what terms; and debian/copyright, the
# statement of the licence itself in a format that takes no comment, states the licence and
# the copyright of LICENSE. Usage: licence_check.sh ROOT
set -euo pipefail
cd "$1"
status=0
while IFS= read -r -d '' file; do
    if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
        echo "$file: no SPDX-License-Identifier line in its first three lines" >&2
        status=1
    fi
done < <(find coding shell treecoder tablecoder tests bench web docs completion packaging .ci \
             CMakeLists.txt \( -name node_modules -o -name golden -o -name corpus \) -prune -o \
             -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.in' \
             -o -name '*.sh' -o -name '*.py' -o -name '*.cmake' -o -name 'CMakeLists.txt' \
             -o -name '*.js' -o -name '*.mjs' -o -name '*.css' -o -name '*.html' -o -name '*.bash' \
             -o -name run \) -print0)
# Everything of the Debian package but the three files whose formats take no comment.
while IFS= read -r -d '' file; do
    if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
        echo "$file: no SPDX-License-Identifier line in its first three lines" >&2
        status=1
    fi
done < <(find debian \( -path debian/changelog -o -path debian/copyright \
             -o -path debian/source/format \) -prune -o -type f -print0)

# debian/copyright's licence is LICENSE's text, indented by one space with " ." for an empty
# line, and its Copyright field for the whole source is LICENSE's copyright line.
licence=$(sed -e '1,/^Copyright /d' LICENSE | sed -e '1{/^$/d;}')
# The stand-alone paragraph that begins with the field (paragraphs of Files have it too).
stated=$(awk -v RS= '/^License: MIT\n/' debian/copyright | sed -n '/^ /{s/^ //;s/^\.$//;p;}')
if [[ $stated != "$licence" ]]; then
    echo "debian/copyright: its text of the MIT licence is not LICENSE's:" >&2
    diff <(echo "$licence") <(echo "$stated") >&2
    status=1
fi
holder=$(sed -n 's/^Copyright (c) //p' LICENSE)
stated=$(sed -n '/^Files: \*$/,/^$/s/^Copyright: //p' debian/copyright)
if [[ $stated != "$holder" ]]; then
    echo "debian/copyright: the copyright of Files: * is '$stated', LICENSE's is '$holder'" >&2
    status=1
fi
exit "$status"
