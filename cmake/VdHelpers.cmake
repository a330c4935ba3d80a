# Warnings for our own code only; third-party headers come in as system includes.
function(vd_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# vd_add_test(<area> SOURCES ... LIBS ...): one GoogleTest executable per area, test_<area>.
function(vd_add_test area)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    set(target test_${area})
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE vd_testsupport ${T_LIBS})
    target_compile_definitions(${target} PRIVATE
        VD_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        VD_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    vd_warnings(${target})
    add_test(NAME ${target} COMMAND ${target})
    set(asan_options "detect_leaks=0")
    if(VD_SANITIZE)
        # A callback that outlives the stack frame it writes into is reported, not left to corrupt a later one.
        string(APPEND asan_options ":detect_stack_use_after_return=1")
    endif()
    set_tests_properties(${target} PROPERTIES TIMEOUT 900
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=${asan_options};UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
