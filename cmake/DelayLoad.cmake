# System libraries that load when one of their functions is first called, not at the program's
# start: under Wine a library and those it brings with it cost every start, though a user may
# never open a common dialog or hear a menu sound. A .def beside the code names the functions it
# calls; the MinGW runtime has the helper that loads the library.
#
#   tavrelin_delay_load(TARGET DLL DEF)
#
# The library is not in the default link line, so a function missing from the .def fails the
# link instead of quietly bringing the library back to the start.
function(tavrelin_delay_load target dll def)
    get_filename_component(name ${dll} NAME_WE)
    set(lib ${CMAKE_CURRENT_BINARY_DIR}/lib${name}_delay.a)
    add_custom_command(OUTPUT ${lib}
        COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname ${dll} --output-delaylib ${lib}
        DEPENDS ${def}
        COMMENT "Delay-load library for ${dll}"
        VERBATIM)
    add_custom_target(${target}_${name}_delay DEPENDS ${lib})
    add_dependencies(${target} ${target}_${name}_delay)
    target_link_libraries(${target} PUBLIC ${lib})
endfunction()
