# The shipped language files, made from the UTF-8 fragments under
# resources/lang/{en,de,ru}: the *.ini fragments of a folder merge into its
# language file, the *.grids fragments into its grid-title file. English and
# Russian ship in Windows-1251; German needs letters that code page lacks and
# ships in UTF-8 with a byte order mark, which the INI reader recognises.
# The Russian message texts are also compiled into the program.
set(TELVARI_LANG_DIR ${CMAKE_SOURCE_DIR}/resources/lang)
set(TELVARI_LANG_OUTPUTS)

function(telvari_lang_file folder pattern output encoding)
    file(GLOB fragments CONFIGURE_DEPENDS ${TELVARI_LANG_DIR}/${folder}/${pattern})
    list(SORT fragments)
    add_custom_command(OUTPUT ${output}
        COMMAND telvari-langbuild ${output} ${encoding} ${fragments}
        DEPENDS telvari-langbuild ${fragments}
        COMMENT "Merging the ${folder} language fragments into ${output}"
        VERBATIM)
    set(TELVARI_LANG_OUTPUTS ${TELVARI_LANG_OUTPUTS} ${output} PARENT_SCOPE)
endfunction()

telvari_lang_file(en *.ini ${TELVARI_PROGRAM_DIR}/English.ini cp1251)
telvari_lang_file(de *.ini ${TELVARI_PROGRAM_DIR}/German.ini utf-8)
telvari_lang_file(ru *.ini ${TELVARI_PROGRAM_DIR}/Custom.ini cp1251)
telvari_lang_file(en *.grids ${TELVARI_PROGRAM_DIR}/DBgrids.en cp1251)
telvari_lang_file(de *.grids ${TELVARI_PROGRAM_DIR}/DBgrids.gr utf-8)
telvari_lang_file(ru *.grids ${TELVARI_PROGRAM_DIR}/DBgrids.ru cp1251)
add_custom_target(telvari_langfiles ALL DEPENDS ${TELVARI_LANG_OUTPUTS})
set(TELVARI_LANG_OUTPUTS)
telvari_lang_file(ru *.ini ${CMAKE_CURRENT_BINARY_DIR}/BuiltinTexts.cpp builtin)
set(TELVARI_BUILTIN_TEXTS ${TELVARI_LANG_OUTPUTS})
