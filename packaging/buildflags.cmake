# SPDX-License-Identifier: MIT
# buildflags.cmake -- Debian's hardening flags from dpkg-buildflags, for the package build.
#
# A Debian package is built with what dpkg-buildflags gives: the stack protector, fortified
# libc calls, format checks, and RELRO with immediate binding (bind-now, which only
# hardening=+all adds). They go before the build type's flags, so that Release keeps its -O3,
# the optimisation the programs are measured at. The `package` preset turns this on.
option(HUFFMAN_DEBIAN_BUILDFLAGS "Build with the flags of dpkg-buildflags, as a Debian package"
       OFF)
if(NOT HUFFMAN_DEBIAN_BUILDFLAGS)
    return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
# Run from the source folder, so that its -ffile-prefix-map maps the source folder to '.'.
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE debian_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# The build folder's path reaches the debug information too (the generated version.h, the
# compiler's working folder), and with it the build ID that stays in the stripped programs;
# mapped to a fixed name, two builds in two folders give the same package.
string(PREPEND CMAKE_CXX_FLAGS "${debian_CPPFLAGS} ${debian_CXXFLAGS} "
       "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build ")
string(PREPEND CMAKE_EXE_LINKER_FLAGS "${debian_LDFLAGS} ")
message(STATUS "Debian's build flags: ${debian_CPPFLAGS} ${debian_CXXFLAGS} ${debian_LDFLAGS}")
