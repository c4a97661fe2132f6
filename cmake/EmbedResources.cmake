# Compiles every file under a folder into the program as a named resource (the path relative to
# the folder, with '/' separators), readable through assets::EmbeddedResources.
#
# px_embed_resources(<target> <folder>) adds a generated source to <target>; the same file run
# with cmake -P (EMBED_DIR, EMBED_OUT) writes that source.

if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${EMBED_DIR} ${EMBED_DIR}/*)
    list(SORT files)
    set(body "")
    set(regs "")
    set(i 0)
    foreach(rel IN LISTS files)
        file(READ ${EMBED_DIR}/${rel} hex HEX)
        file(SIZE ${EMBED_DIR}/${rel} size)
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        string(APPEND body "const unsigned char r${i}[] = {${bytes}0};\n")
        string(APPEND regs "        assets::EmbeddedResources::add(\"${rel}\", r${i}, ${size});\n")
        math(EXPR i "${i} + 1")
    endforeach()
    file(WRITE ${EMBED_OUT}.tmp "// Generated from ${EMBED_DIR}; do not edit.\n#include \"platform/assets/EmbeddedResources.h\"\n\nnamespace {\n${body}\nstruct Register {\n    Register() {\n${regs}    }\n} registerResources;\n}  // namespace\n")
    file(COPY_FILE ${EMBED_OUT}.tmp ${EMBED_OUT} ONLY_IF_DIFFERENT)
    file(REMOVE ${EMBED_OUT}.tmp)
    return()
endif()

function(px_embed_resources target folder)
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${folder}/*)
    set(out ${CMAKE_BINARY_DIR}/generated/${target}_embedded_resources.cpp)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DEMBED_DIR=${folder} -DEMBED_OUT=${out} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake
        DEPENDS ${inputs} ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake
        COMMENT "Embedding resources from ${folder}")
    target_sources(${target} PRIVATE ${out})
endfunction()
