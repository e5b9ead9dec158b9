# The layers point down: the folders below the shell never reach into it. Two checks keep it so:
# ledgora_check_shell_links() at configure time (no target of those folders links a target of
# shell/), and the layers_test of tests/ (no source of those folders includes a "shell/" header,
# checkshellincludes.cmake).

# The folders of the foundation, the data layer and the work areas.
set(LEDGORA_BELOW_SHELL foundation data webshop stock printing masterdata invoice documents
    reporting exchange salesdocs)

# The targets defined in <dir> and the folders below it, into <out>.
function(ledgora_targets_below dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        ledgora_targets_below("${subdir}" found)
        list(APPEND targets ${found})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Stops the configuration when a target of the folders below the shell links one of shell/.
# Called once the shell's folder is added.
function(ledgora_check_shell_links)
    ledgora_targets_below("${PROJECT_SOURCE_DIR}/shell" shellTargets)
    set(offences)
    foreach(folder IN LISTS LEDGORA_BELOW_SHELL)
        ledgora_targets_below("${PROJECT_SOURCE_DIR}/${folder}" targets)
        foreach(target IN LISTS targets)
            get_target_property(links ${target} LINK_LIBRARIES)
            if(NOT links)
                continue()
            endif()
            foreach(link IN LISTS links)
                # $<LINK_ONLY:x> and the like name the target inside.
                string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
                if(link IN_LIST shellTargets)
                    list(APPEND offences "${target} links ${link}")
                endif()
            endforeach()
        endforeach()
    endforeach()
    if(offences)
        list(JOIN offences "\n  " text)
        message(FATAL_ERROR "A layer below the shell links a shell library; what it needs of the "
            "main window is an interface it owns, implemented by the shell:\n  ${text}")
    endif()
endfunction()
