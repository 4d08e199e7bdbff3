# SPDX-License-Identifier: GPL-3.0-or-later
# Assembles one resource module in OUT_DIR and writes its Qt resource collection:
#   cmake -DLANG=zh|en -DSRC_DIR=<resources> -DART_DIR=<generated art> -DOUT_DIR=<dir> -P MakeModule.cmake
# Templates are copied (for English, with their texts replaced from en-texts.tsv), strings and
# art are copied, and OUT_DIR/module.qrc lists everything under the prefix /<LANG>.
file(REMOVE_RECURSE "${OUT_DIR}/templates" "${OUT_DIR}/strings" "${OUT_DIR}/icons" "${OUT_DIR}/png")
file(MAKE_DIRECTORY "${OUT_DIR}/templates" "${OUT_DIR}/strings")

set(pairs "")
if(LANG STREQUAL "en")
    file(STRINGS "${SRC_DIR}/en-texts.tsv" lines ENCODING UTF-8)
    foreach(line IN LISTS lines)
        if(line MATCHES "^#" OR NOT line MATCHES "\t")
            continue()
        endif()
        list(APPEND pairs "${line}")
    endforeach()
endif()

file(GLOB templates "${SRC_DIR}/templates/*.ui")
foreach(template IN LISTS templates)
    file(READ "${template}" text)
    foreach(pair IN LISTS pairs)
        string(REPLACE "\t" ";" parts "${pair}")
        list(GET parts 0 chinese)
        list(GET parts 1 english)
        string(REPLACE ">${chinese}<" ">${english}<" text "${text}")
    endforeach()
    get_filename_component(name "${template}" NAME)
    file(WRITE "${OUT_DIR}/templates/${name}" "${text}")
endforeach()

file(COPY "${SRC_DIR}/strings/${LANG}/" DESTINATION "${OUT_DIR}/strings")
if(EXISTS "${ART_DIR}/icons")
    file(COPY "${ART_DIR}/icons" "${ART_DIR}/png" DESTINATION "${OUT_DIR}")
endif()

file(GLOB_RECURSE files RELATIVE "${OUT_DIR}" "${OUT_DIR}/templates/*" "${OUT_DIR}/strings/*"
     "${OUT_DIR}/icons/*" "${OUT_DIR}/png/*")
list(SORT files)
set(qrc "<RCC>\n  <qresource prefix=\"/${LANG}\">\n")
foreach(f IN LISTS files)
    string(APPEND qrc "    <file>${f}</file>\n")
endforeach()
string(APPEND qrc "  </qresource>\n</RCC>\n")
file(WRITE "${OUT_DIR}/module.qrc" "${qrc}")
