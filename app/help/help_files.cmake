# The help pages become a compressed help file and a help collection (qhelpgenerator, from the Qt tools),
# made in a folder of their own and copied into the program's folder together with the quick help's tips,
# the shortcut list and the windows' plain help texts. The collection names its help file relative to
# itself, so the two travel together.
set(HELP_SOURCE_DIR ${PROJECT_SOURCE_DIR}/docs/help)
set(HELP_STAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/help)
file(GLOB HELP_PAGES CONFIGURE_DEPENDS ${HELP_SOURCE_DIR}/*.html ${HELP_SOURCE_DIR}/*.css)
file(GLOB HELP_TIPS CONFIGURE_DEPENDS RELATIVE ${HELP_SOURCE_DIR} ${HELP_SOURCE_DIR}/tips/*)
set(HELP_TEXTS TVTips.ini shortcuts.txt OffsetHelp.txt SelectMIDIDevice.txt)

file(MAKE_DIRECTORY ${HELP_STAGE_DIR})
file(WRITE ${HELP_STAGE_DIR}/Lyrovia.qhcp.in
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QHelpCollectionProject version=\"1.0\">\n"
     "  <docFiles><register><file>Lyrovia.qch</file></register></docFiles>\n</QHelpCollectionProject>\n")
configure_file(${HELP_STAGE_DIR}/Lyrovia.qhcp.in ${HELP_STAGE_DIR}/Lyrovia.qhcp COPYONLY)

add_custom_command(
    OUTPUT ${HELP_STAGE_DIR}/Lyrovia.qch ${HELP_STAGE_DIR}/Lyrovia.qhc
    COMMAND ${CMAKE_COMMAND} -E rm -f ${HELP_STAGE_DIR}/Lyrovia.qch ${HELP_STAGE_DIR}/Lyrovia.qhc
    COMMAND Qt6::qhelpgenerator -s ${HELP_SOURCE_DIR}/lyrovia.qhp -o ${HELP_STAGE_DIR}/Lyrovia.qch
    COMMAND Qt6::qhelpgenerator -s ${HELP_STAGE_DIR}/Lyrovia.qhcp -o ${HELP_STAGE_DIR}/Lyrovia.qhc
    DEPENDS ${HELP_SOURCE_DIR}/lyrovia.qhp ${HELP_PAGES} ${HELP_STAGE_DIR}/Lyrovia.qhcp
    COMMENT "Building the help collection"
    VERBATIM)

set(HELP_OUTPUTS ${LYROVIA_PROGRAM_DIR}/Lyrovia.qch ${LYROVIA_PROGRAM_DIR}/Lyrovia.qhc)
add_custom_command(
    OUTPUT ${HELP_OUTPUTS}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${HELP_STAGE_DIR}/Lyrovia.qch ${HELP_STAGE_DIR}/Lyrovia.qhc
            ${LYROVIA_PROGRAM_DIR}
    DEPENDS ${HELP_STAGE_DIR}/Lyrovia.qch ${HELP_STAGE_DIR}/Lyrovia.qhc
    VERBATIM)
foreach(file IN LISTS HELP_TEXTS HELP_TIPS)
    add_custom_command(
        OUTPUT ${LYROVIA_PROGRAM_DIR}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${HELP_SOURCE_DIR}/${file} ${LYROVIA_PROGRAM_DIR}/${file}
        DEPENDS ${HELP_SOURCE_DIR}/${file}
        VERBATIM)
    list(APPEND HELP_OUTPUTS ${LYROVIA_PROGRAM_DIR}/${file})
    get_filename_component(subfolder ${file} DIRECTORY)
    install(FILES ${HELP_SOURCE_DIR}/${file} DESTINATION ${LYROVIA_INSTALL_PROGRAM_DIR}/${subfolder})
endforeach()
install(FILES ${HELP_STAGE_DIR}/Lyrovia.qch ${HELP_STAGE_DIR}/Lyrovia.qhc DESTINATION ${LYROVIA_INSTALL_PROGRAM_DIR})
add_custom_target(lyrovia_help_files ALL DEPENDS ${HELP_OUTPUTS})
