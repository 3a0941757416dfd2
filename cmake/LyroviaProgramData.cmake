# Data files the program reads from its own folder (help, tips, test sounds, ...).
# lyrovia_program_data(TARGET name FILES file...) copies each file into the program folder when name is
# built, and installs it there (see desktop/CMakeLists.txt). Files made by the build are given with
# their full path in the build tree and must be the OUTPUT of a custom command.
function(lyrovia_program_data)
    cmake_parse_arguments(D "" "TARGET" "FILES" ${ARGN})
    set(copies "")
    foreach(file ${D_FILES})
        get_filename_component(path ${file} ABSOLUTE)
        get_filename_component(name ${file} NAME)
        set(copy ${LYROVIA_PROGRAM_DIR}/${name})
        add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${path} ${copy}
                           DEPENDS ${path} VERBATIM)
        list(APPEND copies ${copy})
        set_property(GLOBAL APPEND PROPERTY LYROVIA_PROGRAM_DATA ${path})
    endforeach()
    add_custom_target(${D_TARGET} ALL DEPENDS ${copies})
endfunction()
