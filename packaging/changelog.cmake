# SPDX-License-Identifier: MIT
# changelog.cmake -- writes CHANGELOG.md as a Debian changelog, the source package's
# debian/changelog.
#
#     cmake -P packaging/changelog.cmake                       (rewrites debian/changelog)
#     cmake -DOUTPUT=FILE [-DVERSION=X.Y.Z] -P packaging/changelog.cmake
#
# CHANGELOG.md is the history; debian/changelog is that history in Debian's form, kept in the
# repository because dpkg-buildpackage reads it before anything is built. The test
# version_in_one_place writes it anew to a scratch file and compares, so the two cannot drift
# apart. The package's name and the maintainer who signs each entry come from debian/control,
# their one place. With VERSION, the newest entry must be that version: a release without its
# entry fails rather than ship a changelog that ends one version early.
# Each `## VERSION (YYYY-MM-DD)` heading opens an entry, each `- ` item becomes a `  * ` item
# and each line indented by two spaces goes on with the item; anything else after the first
# heading stops with the line it cannot place, so that the changelog never loses an entry
# silently. The entry's date becomes noon UTC of that day, in the form of RFC 5322 that
# Debian's changelog asks for.
cmake_minimum_required(VERSION 3.25)
get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(INPUT "${root}/CHANGELOG.md")
set(CONTROL "${root}/debian/control")
if(NOT DEFINED OUTPUT)
    set(OUTPUT "${root}/debian/changelog")
endif()

# A field of the source paragraph, the first of debian/control; a field on one line only.
file(STRINGS "${CONTROL}" control_lines)
foreach(field Source Maintainer)
    set(control_${field} "")
    foreach(line IN LISTS control_lines)
        if(line STREQUAL "")
            break()
        elseif(line MATCHES "^${field}: *(.+)$")
            set(control_${field} "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    if(control_${field} STREQUAL "")
        message(FATAL_ERROR "${CONTROL}: no ${field} field in its first paragraph")
    endif()
endforeach()
set(PACKAGE "${control_Source}")
set(MAINTAINER "${control_Maintainer}")

# The days from 1970-01-01 to the given day of the Gregorian calendar (Howard Hinnant's
# days_from_civil), which CMake cannot ask of a calendar.
function(days_since_epoch year month day out)
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
        math(EXPR month "${month} + 9")
    else()
        math(EXPR month "${month} - 3")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era
         "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    set(${out} ${days} PARENT_SCOPE)
endfunction()

function(debian_date year month day out)
    days_since_epoch(${year} ${month} ${day} days)
    math(EXPR weekday "(${days} + 4) % 7")  # 1970-01-01 was a Thursday
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    math(EXPR month_index "${month} - 1")
    list(GET months ${month_index} month_name)
    set(${out} "${weekday_name}, ${day} ${month_name} ${year} 12:00:00 +0000" PARENT_SCOPE)
endfunction()

# The lines as a CMake list: ';', '[' and ']' would cut or join list items, so they travel as
# characters no text holds and come back at the end.
file(READ ${INPUT} content)
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(REPLACE ";" "${semicolon}" content "${content}")
string(REPLACE "[" "${open_bracket}" content "${content}")
string(REPLACE "]" "${close_bracket}" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(text "")
set(trailer "")  # the closing line of the entry being written
foreach(line IN LISTS lines)
    string(REPLACE "`" "" line "${line}")  # Markdown's code marks mean nothing there
    if(line MATCHES "^## ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
        set(version ${CMAKE_MATCH_1})
        if(trailer STREQUAL "" AND DEFINED VERSION AND NOT version STREQUAL VERSION)
            message(FATAL_ERROR "${INPUT}: the newest entry is ${version}, not ${VERSION}, the "
                                "version being built: add its entry")
        endif()
        math(EXPR month "${CMAKE_MATCH_3}")  # without the leading zero
        math(EXPR day "${CMAKE_MATCH_4}")
        debian_date(${CMAKE_MATCH_2} ${month} ${day} date)
        string(APPEND text "${trailer}${PACKAGE} (${version}) unstable; urgency=medium\n\n")
        set(trailer "\n -- ${MAINTAINER}  ${date}\n\n")
    elseif(trailer STREQUAL "")
        continue()  # the file's title and preface
    elseif(line MATCHES "^- (.+)$")
        string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  ([^ ].*)$")
        string(APPEND text "    ${CMAKE_MATCH_1}\n")
    elseif(NOT line STREQUAL "")
        message(FATAL_ERROR "${INPUT}: a line that is neither a heading nor an item: ${line}")
    endif()
endforeach()
if(trailer STREQUAL "")
    message(FATAL_ERROR "${INPUT} has no entry of the form '## VERSION (YYYY-MM-DD)'")
endif()
string(REGEX REPLACE "\n\n$" "\n" text "${text}${trailer}")
string(REPLACE "${semicolon}" ";" text "${text}")
string(REPLACE "${open_bracket}" "[" text "${text}")
string(REPLACE "${close_bracket}" "]" text "${text}")
file(WRITE ${OUTPUT} "${text}")
