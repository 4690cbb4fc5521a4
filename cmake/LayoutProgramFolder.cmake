# Fills the program folder with what the program needs beside it. Existing
# files are the user's and are never replaced.
if(NOT EXISTS "${PROGRAM_DIR}/Phones.ini")
    file(COPY "${DEFAULT_INI}" DESTINATION "${PROGRAM_DIR}")
endif()

# A private configuration of the embedded engine in SuperClassic mode, so that
# several copies of the program on this computer can share the database file.
set(fb "${PROGRAM_DIR}/firebird")
if(NOT EXISTS "${fb}/firebird.conf")
    file(COPY "${FIREBIRD_CONF}" DESTINATION "${fb}")
endif()
if(NOT EXISTS "${fb}/plugins")
    file(CREATE_LINK "${FIREBIRD_ROOT}/plugins" "${fb}/plugins" SYMBOLIC)
endif()
foreach(f plugins.conf firebird.msg)
    if(NOT EXISTS "${fb}/${f}")
        file(COPY "${FIREBIRD_ROOT}/${f}" DESTINATION "${fb}" FOLLOW_SYMLINK_CHAIN)
    endif()
endforeach()
if(NOT EXISTS "${fb}/intl/fbintl.conf")
    file(MAKE_DIRECTORY "${fb}/intl")
    file(COPY "${FIREBIRD_ROOT}/intl/libfbintl.so" "${FIREBIRD_ROOT}/intl/fbintl.conf"
         DESTINATION "${fb}/intl" FOLLOW_SYMLINK_CHAIN)
endif()

if(NOT EXISTS "${PROGRAM_DIR}/db/phones.gdb")
    file(MAKE_DIRECTORY "${PROGRAM_DIR}/db")
    # The engine as the program runs it: its own configuration and lock folder.
    file(MAKE_DIRECTORY "${fb}/lock")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "FIREBIRD=${fb}" "FIREBIRD_LOCK=${fb}/lock"
                            "${INITDB}" "${PROGRAM_DIR}/db/phones.gdb"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "Could not create ${PROGRAM_DIR}/db/phones.gdb")
    endif()
endif()
