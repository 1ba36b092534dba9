#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# completion_check.sh -- the bash completion of both programs, as bash-completion runs it.
#
#     completion_check.sh BASH_COMPLETION COMPLETION TREECODER TABLECODER
#
# Sources bash-completion and the programs' completion, then completes command lines in a
# scratch folder of known files, as bash would on a TAB, and compares COMPREPLY with what is
# expected. Every long option that a program's --help names must be offered after "--", every
# short one after "-", and every option offered must be one that the program accepts: a
# program told an option it does not know stops with status 2 even before --help. A stand-in
# program with options the two do not have yet shows that the kind of an option's value is
# read from --help, not from a list in the completion.
set -uo pipefail
if (($# != 4)); then
    echo "usage: $0 BASH_COMPLETION COMPLETION TREECODER TABLECODER" >&2
    exit 2
fi
# shellcheck source=/dev/null
source "$1" || exit 1
# shellcheck source=/dev/null
source "$2" || exit 1
declare -A program_path=([treecoder]=$(realpath "$3") [tablecoder]=$(realpath "$4"))
PATH="$(dirname "${program_path[treecoder]}"):$(dirname "${program_path[tablecoder]}"):$PATH"

scratch=$(mktemp -d) && tools=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch" "$tools"' EXIT
cd "$scratch" || exit 1
touch book.txt notes.md -- --tricky.txt && mkdir bin ||
    { echo "cannot lay out the files to complete in $scratch" >&2; exit 1; }
# The stand-in: only its --help, in the form of the programs' own.
cat >"$tools/futurecoder" <<'HELP' && chmod +x "$tools/futurecoder" ||
#!/bin/sh
cat <<'TEXT'
Usage: futurecoder [OPTION]... [INPUT]
  -o, --output=FILE   the encoded file
  -k, --check-table=TABLE
                      check the codes of TABLE
      --encode-with=TABLE
                      encode with the codes of TABLE
  -w, --worksheet=SEED
                      a worksheet drawn from SEED
      --answers       the worksheet's answers
      --length=N      N symbols
      --ascii         draw with ASCII
TEXT
HELP
    { echo "cannot write the stand-in program $tools/futurecoder" >&2; exit 1; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# compopt works only inside a completion that bash itself started; here it records what the
# completion asked for.
compopt() {
    local IFS=' '
    compopt_asked+=" [$*]"
}

# Completes LINE, whose last word is the one under the cursor (an empty last word is written as
# a trailing space), and prints COMPREPLY sorted on one line, then what compopt was asked.
# '=' is a word of its own, as bash's COMP_WORDBREAKS makes it.
complete_line() {
    local line=$1
    local -a words
    read -ra words <<<"${line//=/ = }"
    [[ $line == *' ' ]] && words+=("")
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    compopt_asked=""
    _huffman_coders "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
    echo "$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' ' -)$compopt_asked"
}

# The line, then what it must complete to.
cases=(
    "treecoder --ou|--output= [-o nospace]"
    "treecoder --tr|--trace --tree"
    "treecoder --le|--letters"
    "tablecoder --le|"
    "treecoder --no-|--no-decode --no-progress"
    "tablecoder --answer=|1 2"
    "tablecoder -a |1 2"
    "treecoder --tree=|dot text"
    "tablecoder --tree=d|dot"
    "treecoder --letters=|dot text"
    "treecoder --tree b|bin book.txt [-o filenames]"
    "treecoder b|bin book.txt [-o filenames]"
    "treecoder -qa1 n|notes.md [-o filenames]"
    "tablecoder -o |--tricky.txt bin book.txt notes.md [-o filenames]"
    "tablecoder --output=no|notes.md [-o filenames]"
    "treecoder -j |"
    "tablecoder --threads=|"
    "treecoder -qj |"
    "treecoder --width |"
    "tablecoder --width=|"
    "treecoder --quiet=|"
    "treecoder -- --t|--tricky.txt [-o filenames]"
    "treecoder --decode-with=|--tricky.txt bin book.txt notes.md [-o filenames]"
    "tablecoder --decode-with=no|notes.md [-o filenames]"
    "treecoder --decode-with |--tricky.txt bin book.txt notes.md [-o filenames]"
    "treecoder --decode-with=book.txt n|notes.md [-o filenames]"
    "treecoder -qo b|bin book.txt [-o filenames]"
    "treecoder -|-a -c -h -j -n -o -q -y"
    "tablecoder -q|-q"
    "$tools/futurecoder --check-table=b|bin book.txt [-o filenames]"
    "$tools/futurecoder -k |--tricky.txt bin book.txt notes.md [-o filenames]"
    "$tools/futurecoder --encode-with |--tricky.txt bin book.txt notes.md [-o filenames]"
    "$tools/futurecoder --worksheet=|"
    "$tools/futurecoder -w |"
    "$tools/futurecoder --length |"
    "$tools/futurecoder --answers n|notes.md [-o filenames]"
    "$tools/futurecoder --a|--answers --ascii"
    "$tools/futurecoder -|-k -o -w"
)
for entry in "${cases[@]}"; do
    line=${entry%%|*}
    expected=${entry#*|}
    got=$(complete_line "$line")
    [[ $got == "$expected" ]] || fail "'$line' completes to '$got', not '$expected'"
done

for program in treecoder tablecoder; do
    offered=$(complete_line "$program --")
    offered=${offered%% \[*}
    [[ -n $offered ]] || fail "$program: no option offered after '--'"
    # Every long option that --help names, in its option lines or its examples.
    for option in $("${program_path[$program]}" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        [[ " $offered " == *" $option "* || " $offered " == *" $option= "* ]] ||
            fail "$program: --help names $option, which '$program --' does not offer"
    done
    # Every short option of its option lines ("  -o, --output=FILE").
    offered_short=$(complete_line "$program -")
    for option in $("${program_path[$program]}" --help | sed -n 's/^ *\(-[^-]\), .*/\1/p'); do
        [[ " $offered_short " == *" $option "* ]] ||
            fail "$program: --help names $option, which '$program -' does not offer"
    done
    offered+=" $offered_short"
    # Every option offered is one that the program accepts.
    # An option that takes a value is tried with a small and a wide number, since a width
    # refuses the one and an answer takes either; a short one, which does not show whether it
    # takes a value, is tried alone too.
    for option in $offered; do
        values=("")
        [[ $option == *= ]] && values=(1 80)
        [[ $option == -[^-] ]] && values=("" 1 80)
        status=2
        for value in "${values[@]}"; do
            "${program_path[$program]}" "$option$value" --help >/dev/null 2>&1
            status=$?
            ((status == 0)) && break
        done
        ((status == 0)) || fail "$program: offers $option, which it refuses (status $status)"
    done
done
"${program_path[treecoder]}" --bogus --help >/dev/null 2>&1
(($? == 2)) || fail "treecoder accepts --bogus: the check of the options offered cannot fail"

if ((failures > 0)); then
    echo "$failures of the completion's checks failed"
    exit 1
fi
echo "completion: ${#cases[@]} command lines and every option of both programs"
