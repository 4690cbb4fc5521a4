# Fills the program folder with what the program needs beside it. Existing
# files are the user's and are never replaced.
if(NOT EXISTS "${PROGRAM_DIR}/Phones.ini")
    file(COPY "${DEFAULT_INI}" DESTINATION "${PROGRAM_DIR}")
endif()
if(NOT EXISTS "${PROGRAM_DIR}/db/phones.gdb")
    file(MAKE_DIRECTORY "${PROGRAM_DIR}/db")
    execute_process(COMMAND "${INITDB}" "${PROGRAM_DIR}/db/phones.gdb"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "Could not create ${PROGRAM_DIR}/db/phones.gdb")
    endif()
endif()
