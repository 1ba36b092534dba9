# SPDX-License-Identifier: MIT
# wasm.cmake -- the two programs as WebAssembly modules, and the playground page around them.
#
# Included from the top-level CMakeLists.txt only under Emscripten, before the programs' folders,
# so that its options reach every target. The programs are built from the same sources as the
# native ones; only the link step differs: each becomes an ES module whose factory the page
# instantiates once and whose main it then calls for every run, with the text written to the
# in-memory file system.

set(HUFFMAN_WEB_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH
    "Folder that receives the built playground page")

# Emscripten's libc++ trails the native ones; the shim fills in only what it lacks.
add_compile_options(-include "${CMAKE_SOURCE_DIR}/web/libcxx_compat.h")

# callMain runs main again and again on one instance; with EXIT_RUNTIME off nothing is torn
# down between runs, so fflush is exported for the page to push out what stdout still holds.
set(huffman_wasm_link_options
    -sMODULARIZE=1
    -sEXPORT_ES6=1
    -sINVOKE_RUN=0
    -sEXIT_RUNTIME=0
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web,worker
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=callMain,FS
    -sEXPORTED_FUNCTIONS=_main,_fflush
)
add_link_options(${huffman_wasm_link_options})

# Linked into every target defined after this point, so the programs' libraries find them.
add_library(huffman_wasm_stubs STATIC "${CMAKE_SOURCE_DIR}/web/wasm_stubs.cpp")
link_libraries(huffman_wasm_stubs)

# Every script of web/ is a module of the page or of its worker; a panel added as a module of its
# own is copied without a word here.
file(GLOB huffman_web_scripts RELATIVE "${CMAKE_SOURCE_DIR}/web" CONFIGURE_DEPENDS
     "${CMAKE_SOURCE_DIR}/web/*.js")
set(huffman_web_outputs)
foreach(source index.html style.css ${huffman_web_scripts})
    add_custom_command(
        OUTPUT "${HUFFMAN_WEB_DIR}/${source}"
        COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/${source}"
                "${HUFFMAN_WEB_DIR}/${source}"
        DEPENDS "${CMAKE_SOURCE_DIR}/web/${source}"
        VERBATIM)
    list(APPEND huffman_web_outputs "${HUFFMAN_WEB_DIR}/${source}")
endforeach()
# The programs' modules are copied on every build, so the page always holds the last link.
add_custom_target(playground ALL
    COMMAND ${CMAKE_COMMAND} -E copy
            $<TARGET_FILE:treecoder> $<TARGET_FILE_DIR:treecoder>/treecoder.wasm
            $<TARGET_FILE:tablecoder> $<TARGET_FILE_DIR:tablecoder>/tablecoder.wasm
            "${HUFFMAN_WEB_DIR}"
    DEPENDS ${huffman_web_outputs} treecoder tablecoder
    VERBATIM)
