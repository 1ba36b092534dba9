# SPDX-License-Identifier: MIT
# huffman-coders.bash -- bash completion of treecoder and tablecoder.
#
# bash-completion loads this file by the command's name (it is installed as treecoder and as
# tablecoder) and then calls _huffman_coders for either program. The options are read from the
# --help of the very program being completed, so the list is always that program's own:
# treecoder's --letters, tablecoder's lack of it, a build in a folder of one's own, and any
# option added later, without a second list to keep in step. What an option's value is comes
# from its name in --help too: a FILE or a TABLE is a file name, FMT one of the views' formats;
# any other value (N, a number) has nothing to offer, and surely no file name. Everything that
# is not an option or an option's value is a file name: INPUT, or the BITS of --decode-with.

# The options in the option lines of PROGRAM's --help, one per line as SHORT|LONG|VALUE: SHORT
# is the letter of the short option, if any; VALUE is "=NAME" for a value that must follow
# ("--output=FILE") and "[=NAME]" for one that only ever comes after '=' ("--tree[=FMT]"); a
# NAME in small letters is the one word the option takes ("--trace[=before]").
_huffman_coders_options() {
    local program=$1
    __expand_tilde_by_ref program
    LC_ALL=C "$program" --help 2>/dev/null |
        sed -En 's/^ +(-([[:alnum:]]), )?(--[a-z][a-z-]*)(\[?=([A-Z]+|[a-z]+)\]?)?( .*)?$/\2|\3|\4/p'
}

_huffman_coders() {
    local cur prev words cword split
    _init_completion -s || return

    # Past "--", every word is an INPUT, also one that begins with '-'.
    local i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            _filedir
            return
        fi
    done

    local -A value  # the VALUE of each option, under its long name and its short one
    local -a longs shorts
    local short long form  # form: the VALUE field of an option line (see above)
    while IFS='|' read -r short long form; do
        value[$long]=$form
        longs+=("$long${form:+=}")
        [[ $form == '['* ]] && longs[-1]=$long  # its value only ever follows '='
        if [[ -n $short ]]; then
            value[-$short]=$form
            shorts+=("-$short")
        fi
    done < <(_huffman_coders_options "$1")

    # The option whose value is under the cursor: the one before '=', the word before when
    # its value must follow, or the last of a bundle of short options ("-qo") when the bundle
    # has not taken its value yet ("-qa1" has).
    local option=""
    if [[ $split == true ]]; then
        option=$prev
    elif [[ $prev == --* && ${value[$prev]-} == =* ]]; then
        option=$prev
    elif [[ $prev == -[^-]* ]]; then
        local letters=${prev#-}
        while [[ -n $letters ]]; do
            form=${value[-${letters:0:1}]-none}
            [[ $form == none ]] && break
            if [[ $form == =* ]]; then
                ((${#letters} == 1)) && option=-${letters:0:1}
                break
            fi
            letters=${letters:1}
        done
    fi
    if [[ -n $option ]]; then
        form=${value[$option]-}
        form=${form#[}
        form=${form%]}
        case $option$form in
            *=FILE | *=TABLE) _filedir ;;
            *=FMT) mapfile -t COMPREPLY < <(compgen -W 'text dot' -- "$cur") ;;
            --answer=N | -a=N) mapfile -t COMPREPLY < <(compgen -W '1 2' -- "$cur") ;;
            # A value in small letters is the one word the option takes ("--trace[=before]").
            *=[a-z]*) mapfile -t COMPREPLY < <(compgen -W "${form#=}" -- "$cur") ;;
        esac
        return  # also for a value of an option that takes none ("--quiet=")
    fi

    if [[ $cur == --* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${longs[*]}" -- "$cur")
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace
        return
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${shorts[*]}" -- "$cur")
        return
    fi
    _filedir
}

complete -F _huffman_coders treecoder tablecoder
