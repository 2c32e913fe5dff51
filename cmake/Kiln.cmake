# Shared helpers for the engine's and the game's modules.
#
# Every folder under src/, tests/ and tools/ that holds a CMakeLists.txt is added by
# kiln_add_subfolders(); a module's CMakeLists.txt never adds folders itself.

find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)
find_package(Threads REQUIRED)
# The window, events and sound output (SDL 1.2) and OpenGL.
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
find_package(OpenGL REQUIRED)
# OpenGL's extension entry points (framebuffer objects, multitexture) and the picture decoders.
find_package(GLEW REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

set(KILN_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wsuggest-override -Werror)

# Adds every folder below the current one that has a CMakeLists.txt, in a stable order.
function(kiln_add_subfolders)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT lists)
    foreach(list_file IN LISTS lists)
        get_filename_component(folder ${list_file} DIRECTORY)
        add_subdirectory(${folder})
    endforeach()
endfunction()

function(kiln_warnings target)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${KILN_WARNINGS}>)
endfunction()

# kiln_library(NAME [DEPS targets...] [SOURCES extra...])
# A static library of every .cpp in the calling folder.
function(kiln_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} STATIC ${sources} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    kiln_warnings(${name})
endfunction()

# kiln_test(NAME [SPLIT] [DEPS targets...] [ENV VAR=VALUE...] [LABELS labels...])
# A GoogleTest executable of every .cpp in the calling folder, registered with CTest.
# Tests run in the folder of their executable; fixtures are found through KILN_TEST_DATA.
# SPLIT registers every test case as its own CTest entry (NAME.Suite.Case), found when ctest starts,
# so that a slow suite's cases spread over the cores instead of holding one of them to the end.
# The sanitizer build does not build or register the tests labelled "nosan", which it never runs.
function(kiln_test name)
    cmake_parse_arguments(ARG "SPLIT" "" "DEPS;ENV;LABELS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE KILN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
    kiln_warnings(${name})
    # The tests' own code is built for debugging in every build type: GoogleTest's macros make
    # large functions that take -O2 some 40% longer to compile, for no gain in what is tested; the
    # code under test, in the libraries, keeps the build type's optimisation.
    target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Og>)
    if(KILN_SANITIZE AND "nosan" IN_LIST ARG_LABELS)
        set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
        return()
    endif()
    if("tsan" IN_LIST ARG_LABELS)
        add_dependencies(kiln_tsan_tests ${name})
    endif()
    if(ARG_SPLIT)
        # gtest_discover_tests flattens a property's list into further arguments: one value each.
        list(LENGTH ARG_ENV env_count)
        list(LENGTH ARG_LABELS label_count)
        if(env_count GREATER 1 OR label_count GREATER 1)
            message(FATAL_ERROR "${name}: a SPLIT test takes one ENV entry and one label at most; give "
                                "it the paths of the programs it runs as compile definitions")
        endif()
        set(properties)
        if(ARG_ENV)
            list(APPEND properties ENVIRONMENT ${ARG_ENV})
        endif()
        if(ARG_LABELS)
            list(APPEND properties LABELS ${ARG_LABELS})
        endif()
        gtest_discover_tests(${name} TEST_PREFIX ${name}. WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                             DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES ${properties})
        return()
    endif()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    if(ARG_ENV)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENV}")
    endif()
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()

# kiln_tool(NAME [DEPS targets...]): a command-line program of every .cpp in the calling folder.
function(kiln_tool name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
    kiln_warnings(${name})
endfunction()

# Tests labelled "tsan" are also built by the thread-sanitizer configuration through this target.
if(NOT TARGET kiln_tsan_tests)
    add_custom_target(kiln_tsan_tests)
endif()
