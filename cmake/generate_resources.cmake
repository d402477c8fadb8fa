# Run as a script with SOURCE (the resources folder) and OUTPUT. Writes the resources as C++, with the resource index
# and the named-id table; see docs/layouts.md. A file that would not change is left alone, so that nothing recompiles.

cmake_minimum_required(VERSION 3.25)

function(write_if_changed name content)
    file(WRITE ${OUTPUT}/${name}.new "// Generated from the resources folder.\n${content}")
    file(COPY_FILE ${OUTPUT}/${name}.new ${OUTPUT}/${name} ONLY_IF_DIFFERENT)
    file(REMOVE ${OUTPUT}/${name}.new)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*)
list(FILTER files INCLUDE REGEX "^[a-z_]+/[A-Za-z0-9_]+[./]")

foreach(file IN LISTS files)
    string(REGEX MATCH "^([a-z_]+)/([A-Za-z0-9_]+)" resource ${file})
    string(TOUPPER ${CMAKE_MATCH_1} type)
    set(name ${CMAKE_MATCH_2})
    file(READ ${SOURCE}/${file} bytes HEX)
    string(REGEX REPLACE ".." "\\\\x\\0" bytes "${bytes}")
    string(APPEND table "    {\"${type}:${name}\", \"${bytes}\"sv},\n")
    list(APPEND index "namespace ${type} { inline constexpr std::string_view ${name} = \"${type}:${name}\"@ }\n")
endforeach()
list(REMOVE_DUPLICATES index)
list(JOIN index "" index)
string(REPLACE "@" ";" index "${index}")

# Ids are handed out in the order in which the names first appear, the main window's first.
set(next_id 65536)
set(names _name_start)
set(id__name_start 65535)
list(FILTER files INCLUDE REGEX "^layout(global)?/")
if(layout/dlg_main.xml IN_LIST files)
    list(PREPEND files layout/dlg_main.xml)
endif()
foreach(file IN LISTS files)
    file(READ ${SOURCE}/${file} xml)
    string(REGEX REPLACE "[][;]" "" xml "${xml}") # These would break CMake's lists.
    string(REGEX MATCHALL "<[^>]*[ \n]name=\"[^\"]+\"[^>]*>" elements "${xml}")
    list(FILTER elements EXCLUDE REGEX "^<(class|!--)[ \n]")
    foreach(element IN LISTS elements)
        string(REGEX MATCH "[ \n]name=\"([^\"]+)\"" name "${element}")
        set(name ${CMAKE_MATCH_1})
        if(DEFINED id_${name})
            continue()
        endif()
        list(APPEND names ${name})
        if(element MATCHES "[ \n]id=\"([0-9]+)\"")
            set(id_${name} ${CMAKE_MATCH_1})
        else()
            set(id_${name} ${next_id})
            math(EXPR next_id "${next_id} + 1")
        endif()
    endforeach()
endforeach()
list(SORT names)
foreach(name IN LISTS names)
    string(APPEND ids "    {\"${name}\", ${id_${name}}},\n")
    string(APPEND constants "inline constexpr std::string_view ${name} = \"${name}\";\n")
endforeach()

set(preamble "#pragma once\n#include <string_view>\n")
write_if_changed(resource_index.h "${preamble}namespace mivo::ResourceIndex {\n${index}}\n")
write_if_changed(control_names.h "${preamble}namespace mivo::ControlName {\n${constants}}\n")
write_if_changed(program_resources.cpp "#include \"uikit/windows/program_resources.h\"
namespace mivo {
using namespace std::string_view_literals;
constexpr SOUI::Resource kResources[] = {\n${table}};
constexpr SOUI::NamedId kNamedIds[] = {\n${ids}};
SOUI::ResourceTable ProgramResources() { return kResources; }
std::span<const SOUI::NamedId> NamedIdTable() { return kNamedIds; }
}\n")
