#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a program under valgrind memcheck in each of its endings: option 1, option 2 with
# decoding, an answer that selects nothing, and a missing input. Any memcheck error, any byte
# lost or still reachable at exit, or an unexpected exit status fails the check.
set -u
program=$1
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

check() {  # name, answers, expected status, whether the input exists
    local name=$1 answers=$2 expected=$3 with_input=$4
    local dir="$work/$name"
    mkdir -p "$dir"
    [ "$with_input" = yes ] && cp "$sample" "$dir/IronHeel.txt"
    printf '%b' "$answers" > "$work/$name.answers"
    (cd "$dir" && valgrind -q --leak-check=full --show-leak-kinds=all \
        --errors-for-leak-kinds=all --error-exitcode=99 --log-file="$work/$name.report" \
        "$program" < "$work/$name.answers" > /dev/null 2> /dev/null)
    local status=$?
    if [ "$status" -ne "$expected" ] || [ -s "$work/$name.report" ]; then
        echo "FAILED $name: exit status $status (expected $expected)"
        cat "$work/$name.report"
        failed=1
    else
        echo "ok $name"
    fi
}

check option_1 '1\n' 0 yes
check option_2_decoded '2\ny\n' 0 yes
check no_option '3\n' 0 yes
check missing_input '1\n' 1 no
exit $failed
