# The include-layer check of a target's source tree, run before the target builds.

# zarta_check_layers(<target> <root> <layer>...): fails the build when a file under <root>
# includes a layer folder above its own, a peer folder, or a top-level file from a folder, or
# when headers include each other in a cycle (scripts/check-layers says how layers and public
# headers are given).
function(zarta_check_layers target root)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${root}/*.h" "${root}/*.cpp")
    # The folder of public headers given by "--public <dir> <prefix>" is checked too.
    list(FIND ARGN "--public" public)
    if(public GREATER -1)
        math(EXPR public "${public} + 1")
        list(GET ARGN ${public} public_dir)
        file(GLOB public_headers CONFIGURE_DEPENDS "${public_dir}/*.h")
        list(APPEND sources ${public_headers})
    endif()
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}-layers.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/check-layers" "${root}" ${ARGN}
        COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
        DEPENDS ${sources} "${PROJECT_SOURCE_DIR}/scripts/check-layers"
        COMMENT "Checking the include layers of ${target}"
        VERBATIM)
    add_custom_target(${target}Layers DEPENDS "${stamp}")
    add_dependencies(${target} ${target}Layers)
endfunction()
