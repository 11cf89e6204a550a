# The class view's descriptions of the engine functions (IntFuncVarnok_*.d,
# IntFuncVarnok2_*.d, IntFuncMenu_*.d), written from the compiler's tables into System/
# beside the program (TAVRELIN_SYSTEM_FOLDER), where the program looks for them.
#
# The writer (tools/gen_int_funcs.cpp) runs on the build machine, so a cross build compiles
# it with the host's compiler: one object per source, each with the headers it read, then
# the link. The target internal_function_files makes the files.
set(TAVRELIN_SYSTEM_FOLDER ${PROJECT_BINARY_DIR}/ide/System)

if(CMAKE_CROSSCOMPILING)
    find_program(TAVRELIN_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
    set(host_cxx ${TAVRELIN_HOST_CXX})
else()
    set(host_cxx ${CMAKE_CXX_COMPILER})
endif()
set(host_launcher)
if(CCACHE_PROGRAM)
    set(host_launcher ${CCACHE_PROGRAM})
endif()

set(writer_dir ${PROJECT_BINARY_DIR}/tools)
set(writer ${writer_dir}/gen_int_funcs${CMAKE_HOST_EXECUTABLE_SUFFIX})
set(writer_objects)
foreach(source tools/gen_int_funcs.cpp script/zCPar_ExternalTables.cpp engine/zSTRING.cpp engine/zCBlockPool.cpp)
    get_filename_component(stem ${source} NAME_WE)
    set(object ${writer_dir}/gen_int_funcs.dir/${stem}.o)
    add_custom_command(OUTPUT ${object}
        COMMAND ${host_launcher} ${host_cxx} -std=c++17 -O1 -Wall -Wextra
                -I${PROJECT_SOURCE_DIR}/engine -I${PROJECT_SOURCE_DIR}/script
                -MD -MF ${object}.d -c ${PROJECT_SOURCE_DIR}/${source} -o ${object}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source}
        DEPFILE ${object}.d
        COMMENT "Compiling ${source} for the build machine"
        VERBATIM)
    list(APPEND writer_objects ${object})
endforeach()
add_custom_command(OUTPUT ${writer}
    COMMAND ${host_cxx} ${writer_objects} -o ${writer}
    DEPENDS ${writer_objects}
    COMMENT "Linking the engine functions' description writer"
    VERBATIM)

set(internal_function_files)
foreach(base IntFuncVarnok IntFuncVarnok2 IntFuncMenu)
    foreach(language en de ru)
        list(APPEND internal_function_files ${TAVRELIN_SYSTEM_FOLDER}/${base}_${language}.d)
    endforeach()
endforeach()
add_custom_command(OUTPUT ${internal_function_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRELIN_SYSTEM_FOLDER}
    COMMAND ${writer} ${TAVRELIN_SYSTEM_FOLDER}
    DEPENDS ${writer}
    COMMENT "Writing the engine functions' descriptions into ${TAVRELIN_SYSTEM_FOLDER}"
    VERBATIM)
add_custom_target(internal_function_files ALL DEPENDS ${internal_function_files})
if(TARGET Tavrelin)
    add_dependencies(Tavrelin internal_function_files)
endif()
