# One static library per layer, built from every .cpp under its folder. Classes register
# themselves for access by name from their own .cpp, so every object file must reach the
# final program: layers are always linked whole.

function(px_add_layer name folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/demos/")
    # A layer may still be empty while it grows; a generated unit keeps the library valid.
    set(anchor ${CMAKE_BINARY_DIR}/layer_anchor_${name}.cpp)
    if(NOT EXISTS ${anchor})
        file(WRITE ${anchor} "// Keeps the ${name} library non-empty.\nnamespace { [[maybe_unused]] int anchor_${name}; }\n")
    endif()
    add_library(${name} STATIC ${sources} ${anchor})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    px_precompile(${name} ${name})
    px_unity(${name})
endfunction()

# Links layers whole (see above), with the same feature everywhere so CMake can merge them.
function(px_link_layers target visibility)
    foreach(layer IN LISTS ARGN)
        target_link_libraries(${target} ${visibility} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
    endforeach()
endfunction()
