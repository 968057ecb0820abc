# Helpers every module uses, so that the folders' CMakeLists stay a few lines each.
# The game builds without the test and benchmark libraries (`make run` installs only what
# playing needs); tests and benchmarks join the build once they are installed.
find_package(GTest QUIET)
find_package(benchmark QUIET)
include(${CMAKE_CURRENT_LIST_DIR}/speed.cmake)

# kravix_library(NAME SOURCES ... DEPS ...): a static library whose headers are included by path
# from the repository root, e.g. #include "engine/core/GameObject.h".
function(kravix_library name)
    cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()

# In a partial build (KRAVIX_ONLY) a test, benchmark or fuzz program whose libraries are not
# part of the build is left out rather than failing the build.
macro(kravix_skip_without_deps deps)
    foreach(dep IN ITEMS ${deps})
        if(dep MATCHES "^kravix_" AND NOT TARGET ${dep})
            return()
        endif()
    endforeach()
endmacro()

# kravix_test(NAME SOURCES ... DEPS ...): a GoogleTest program whose cases CTest lists one by one.
function(kravix_test name)
    if(NOT GTest_FOUND)
        return()
    endif()
    cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
    kravix_skip_without_deps("${T_DEPS}")
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    kravix_test_speedups(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "KRAVIX_DATA=${KRAVIX_DATA_DIR};KRAVIX_AUDIO=null")
endfunction()

# kravix_bench(NAME SOURCES ... DEPS ...): a benchmark program; it prints "figure <name> <value>
# <unit>" lines, which scripts/bench.sh collects, and counts allocations through
# bench/common/CountingAllocator.h.
function(kravix_bench name)
    if(NOT benchmark_FOUND)
        return()
    endif()
    cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
    kravix_skip_without_deps("${B_DEPS}")
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_DEPS} bench_common benchmark::benchmark)
    set_property(GLOBAL APPEND PROPERTY KRAVIX_BENCHES ${name})
endfunction()

# kravix_fuzz(NAME SOURCES ... DEPS ...): a libFuzzer target (LLVMFuzzerTestOneInput), built only
# in the fuzz build.
function(kravix_fuzz name)
    cmake_parse_arguments(F "" "" "SOURCES;DEPS" ${ARGN})
    kravix_skip_without_deps("${F_DEPS}")
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${F_DEPS})
    set_property(GLOBAL APPEND PROPERTY KRAVIX_FUZZERS ${name})
endfunction()
