# packaging.cmake -- the Debian package of the two programs and their man pages.
#
# `cpack -G DEB` in a build folder packs what `cmake --install` installs: the programs and
# their compressed man pages, nothing of the tests. The library dependencies are read off the
# built programs by dpkg-shlibdeps, so they name the C and C++ runtimes this build links.
set(CPACK_PACKAGE_NAME huffman-coders)
set(CPACK_PACKAGE_VENDOR "huffman_coders")
set(CPACK_PACKAGE_CONTACT "huffman_coders maintainers <huffman-coders@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Huffman coders of English text over the space and the letters A to Z")
set(CPACK_PACKAGE_DESCRIPTION
    "treecoder and tablecoder count the symbols of an English text folded to 27 symbols, build
a Huffman tree with an exact tie-breaking rule, print the statistics table or the encoded
text, write the encoded text as one 0 or 1 character per code bit and decode it back.
treecoder keeps the statistics in a binary search tree, tablecoder in a fixed table.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${CPACK_PACKAGE_NAME})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

include(CPack)
