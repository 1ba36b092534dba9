# SPDX-License-Identifier: MIT
# source_date_epoch.cmake -- read by cpack before it packs: the times the package records.
#
# The DEB generator stamps every file of the package with SOURCE_DATE_EPOCH when it is set.
# Unless the caller set it, it is the date of the commit the sources are at, so that two
# builds of one commit give the same bytes; taken here rather than at configure time, so that
# a build folder configured at an earlier commit still stamps the current one. Sources outside
# git are stamped with the time of packing, as cpack does by itself.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    find_program(GIT git)
    if(GIT)
        execute_process(COMMAND ${GIT} -C ${CPACK_HUFFMAN_SOURCE_DIR} log -1 --format=%ct
                        OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE status ERROR_QUIET)
        if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
            set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
        endif()
    endif()
endif()
