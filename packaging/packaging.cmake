# SPDX-License-Identifier: MIT
# packaging.cmake -- the Debian package of the two programs, their man pages and completions.
#
# `cpack -G DEB` in a build folder packs what `cmake --install` installs: the programs, their
# compressed man pages, their bash completions, and the copyright file and changelog.gz under
# share/doc/huffman-coders; nothing of the tests. The library dependencies are read off the
# built programs by dpkg-shlibdeps, so they name the C and C++ runtimes this build links.
# `cmake --workflow --preset package` builds it as a Debian package is built: with Debian's
# hardening flags (buildflags.cmake) and the same bytes from every build of one commit.
set(CPACK_PACKAGE_NAME ${HUFFMAN_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "The huffman-coders developers")
# The project has no mail domain of its own; a packager who publishes the package names
# themselves here (-DHUFFMAN_MAINTAINER=...).
set(HUFFMAN_MAINTAINER "The huffman-coders developers <huffman-coders@example.org>"
    CACHE STRING "The Debian package's maintainer, NAME <MAIL>")
set(CPACK_PACKAGE_CONTACT ${HUFFMAN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Huffman coders of English text over the space and the letters A to Z")
# Debian's extended description: lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "treecoder and tablecoder count the symbols of an English text folded to 27
symbols, build a Huffman tree with an exact tie-breaking rule, print the
statistics table or the encoded text, write the encoded text as one 0 or 1
character per code bit and decode it back. treecoder keeps the statistics in a
binary search tree, tablecoder in a fixed table.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${CPACK_PACKAGE_NAME})
set(CPACK_STRIP_FILES ON)
# strip leaves the compiler's .comment section, which the C runtime's start files bring even
# into a program compiled without it; Debian's own packaging removes it, and so does a stripped
# install here. The programs' install rules run before this one, being declared before it.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program treecoder tablecoder)
            execute_process(
                COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                        \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

# A native package: the project packs itself, so its changelog is the package's and the
# version has no Debian revision.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The package's documents, in Debian's places. The copyright file takes the licence's text from
# LICENSE, in Debian's machine-readable form; changelog.gz is CHANGELOG.md in the form of a
# Debian changelog, compressed with -n so that no name or time enters it.
set(package_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${HUFFMAN_PACKAGE_NAME})
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
# The title and the copyright line have fields of their own; each line of the rest is indented
# by one space, and an empty line is written as " .".
string(REGEX REPLACE "^MIT License\n\nCopyright [^\n]*\n\n" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n$" "" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text " ${licence_text}")
string(REPLACE "\n \n" "\n .\n" licence_text "${licence_text}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${package_doc_dir})

find_program(GZIP gzip)
if(GZIP)
    set(changelog ${PROJECT_BINARY_DIR}/changelog)
    add_custom_command(
        OUTPUT ${changelog}.gz
        COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${changelog}
                -DPACKAGE=${HUFFMAN_PACKAGE_NAME} -DVERSION=${PROJECT_VERSION}
                -DMAINTAINER=${HUFFMAN_MAINTAINER}
                -P ${CMAKE_CURRENT_LIST_DIR}/changelog.cmake
        COMMAND ${GZIP} -9nf ${changelog}
        DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/changelog.cmake
        VERBATIM)
    add_custom_target(changelog ALL DEPENDS ${changelog}.gz)
    install(FILES ${changelog}.gz DESTINATION ${package_doc_dir})
endif()

# The times inside the package are those of SOURCE_DATE_EPOCH, taken at packing time from the
# commit's date unless the caller set it (source_date_epoch.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
set(CPACK_HUFFMAN_SOURCE_DIR ${PROJECT_SOURCE_DIR})

include(CPack)
