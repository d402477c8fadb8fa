# The kinds of target that the project is made of. Sources are the .cpp files of a target's folders.

include(GNUInstallDirs)
include(GoogleTest)

# The program and the modules that it loads at run time, which it looks for beside itself.
set(MIVO_PROGRAM_DIR ${PROJECT_BINARY_DIR}/bin)
# Installed, they share a private folder. One right below lib/ would make CPack add ldconfig calls to the package.
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(MIVO_INSTALL_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/mivo-recorder)
else()
    set(MIVO_INSTALL_DIR lib/mivo-recorder)
endif()
add_custom_target(program)
add_custom_target(benchmarks)

# Adds every folder with a CMakeLists.txt at or below the given ones.
function(mivo_add_subdirectories)
    foreach(root IN LISTS ARGN)
        file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/CMakeLists.txt)
        foreach(list IN LISTS lists)
            cmake_path(GET list PARENT_PATH folder)
            add_subdirectory(${folder})
        endforeach()
    endforeach()
endfunction()

# The sources of the given sub-folders; without any, those of the current folder alone.
function(_mivo_sources result)
    if(ARGN)
        list(TRANSFORM ARGN APPEND /*.cpp OUTPUT_VARIABLE patterns)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    else()
        file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    endif()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# src/ is on no include path. Each library has an include root of its own that links to its folders only,
# so a file can include just what its target depends on, and an include that points up fails to compile.
function(_mivo_publish_headers target)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    set(folders ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARGN)
        list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE folders)
    endif()
    foreach(folder IN LISTS folders)
        cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE link)
        string(REGEX MATCH "/.*" link ${link})
        cmake_path(GET link PARENT_PATH parent)
        file(MAKE_DIRECTORY ${root}${parent})
        file(CREATE_LINK ${folder} ${root}${link} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# mivo_library(<name> [FOLDERS sub-folders...] [PUBLIC libraries...] [PRIVATE libraries...])
# The static library mivo::<name>, made of the current folder or of the named sub-folders.
function(mivo_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;PUBLIC;PRIVATE")
    _mivo_sources(sources ${arg_FOLDERS})
    add_library(mivo_${name} STATIC ${sources})
    add_library(mivo::${name} ALIAS mivo_${name})
    _mivo_publish_headers(mivo_${name} ${arg_FOLDERS})
    target_link_libraries(mivo_${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# mivo_module(<name> [FOLDERS sub-folders...] [LIBRARIES libraries...])
# lib<name>.so beside the program, which loads it at run time.
function(mivo_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;LIBRARIES")
    _mivo_sources(sources ${arg_FOLDERS})
    add_library(${name} MODULE ${sources})
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${MIVO_PROGRAM_DIR} CXX_VISIBILITY_PRESET hidden)
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    add_dependencies(program ${name})
    install(TARGETS ${name} DESTINATION ${MIVO_INSTALL_DIR})
endfunction()

# mivo_test(<name> [FOLDERS sub-folders...] [LIBRARIES libraries...] [TIMEOUT seconds] [TEST_FILTER filter]
#           [LOADS_WEB_ENGINE])
# The program <name>_test. Each of its cases is a CTest test with the label <name> and runs in a process of its own;
# TEST_FILTER, a gtest filter, leaves out those that the file registers otherwise.
# It lies beside the program, so that it finds the run-time modules as the program does.
# Under the address sanitizer, LOADS_WEB_ENGINE lets Qt WebEngine free memory with a size other than the one it
# allocated, as its own code does, for the whole of the test program.
function(mivo_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "LOADS_WEB_ENGINE" "TIMEOUT;TEST_FILTER" "FOLDERS;LIBRARIES")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 180)
    endif()
    set(environment "")
    if(arg_LOADS_WEB_ENGINE AND MIVO_SANITIZE MATCHES "address")
        set(environment "ASAN_OPTIONS=new_delete_type_mismatch=0")
    endif()
    _mivo_sources(sources ${arg_FOLDERS})
    add_executable(${name}_test ${sources})
    set_target_properties(${name}_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MIVO_PROGRAM_DIR})
    # Optimising test bodies costs more time than it saves.
    target_compile_options(${name}_test PRIVATE -O0)
    target_link_libraries(${name}_test PRIVATE mivo::test_main ${arg_LIBRARIES})
    set(filter "")
    if(arg_TEST_FILTER)
        set(filter TEST_FILTER ${arg_TEST_FILTER})
    endif()
    gtest_discover_tests(${name}_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES ${filter}
                         PROPERTIES LABELS ${name} TIMEOUT ${arg_TIMEOUT} ENVIRONMENT "${environment}")
endfunction()

# mivo_benchmark(<name> [LIBRARIES libraries...])
# The program <name>_bench, made of <name>_bench.cpp. `make bench` runs it.
function(mivo_benchmark name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES")
    add_executable(${name}_bench ${name}_bench.cpp)
    set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench/bin)
    target_link_libraries(${name}_bench PRIVATE mivo::bench_support ${arg_LIBRARIES})
    add_dependencies(benchmarks ${name}_bench)
endfunction()
