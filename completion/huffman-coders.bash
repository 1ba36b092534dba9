# SPDX-License-Identifier: MIT
# huffman-coders.bash -- bash completion of treecoder and tablecoder.
#
# bash-completion loads this file by the command's name (it is installed as treecoder and as
# tablecoder) and then calls _huffman_coders for either program. The long options are read
# from the --help of the very program being completed, so the list is always that program's
# own: treecoder's --letters, tablecoder's lack of it, a build in a folder of one's own, and
# any option added later, without a second list to keep in step. Everything that is not an
# option or an option's value is a file name: INPUT, the encoded file of --output, and the code
# table of --check-table and --encode-with.

# The long options in the option lines of PROGRAM's --help, one per line; an option whose value
# must follow ends with '=' ("--output="), one whose value is optional does not ("--tree").
_huffman_coders_options() {
    local program=$1
    __expand_tilde_by_ref program
    LC_ALL=C "$program" --help 2>/dev/null |
        sed -n 's/^ \{1,\}\(-[^-], \)\{0,1\}\(--[a-z][a-z-]*\)\(=\{0,1\}\).*/\2\3/p'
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

    case $prev in
        -o | --output | --check-table | --encode-with)
            _filedir
            return
            ;;
        -a | --answer)
            mapfile -t COMPREPLY < <(compgen -W '1 2' -- "$cur")
            return
            ;;
        -j | --threads | --length | --worksheet)
            return  # a number or a seed: nothing to offer, and surely no file name
            ;;
        --tree | --letters)
            # Their format is optional, so it only ever comes after '='; "--tree book.txt"
            # names an INPUT.
            if [[ $split == true ]]; then
                mapfile -t COMPREPLY < <(compgen -W 'text dot' -- "$cur")
                return
            fi
            ;;
        --trace | --summary)
            # Their detail is optional too: after '=' only.
            if [[ $split == true ]]; then
                local detail=before
                [[ $prev == --summary ]] && detail=formulas
                mapfile -t COMPREPLY < <(compgen -W "$detail" -- "$cur")
                return
            fi
            ;;
    esac
    [[ $split == true ]] && return  # a value for an option that takes none

    if [[ $cur == -* ]]; then
        local options
        options=$(_huffman_coders_options "$1")
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace
        return
    fi
    _filedir
}

complete -F _huffman_coders treecoder tablecoder
