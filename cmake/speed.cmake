# What keeps a clean build short. The game's own code builds as it always did; only the linker and
# the test programs' own sources are built differently.

# A faster linker when the machine has one: the test and bench programs each link most of the
# game's libraries with their debug information, and GNU ld spends seconds on each.
option(KRAVIX_FAST_LINKER "Link with mold or lld when either is installed" ON)
if(KRAVIX_FAST_LINKER)
    include(CheckLinkerFlag)
    foreach(linker IN ITEMS mold lld)
        check_linker_flag(CXX "-fuse-ld=${linker}" KRAVIX_HAVE_LINKER_${linker})
        if(KRAVIX_HAVE_LINKER_${linker})
            add_link_options("-fuse-ld=${linker}")
            break()
        endif()
    endforeach()
endif()

# The test sources are most of a clean build's compile time: each test case expands into much code
# that -O2 works hard on. They are built with -Og and line tables (backtraces and a debugger's
# stepping still name file and line); the game's code they test keeps -O2 and full debug
# information, so what the tests exercise is what the game runs.
set(KRAVIX_TEST_FLAGS "$<$<CONFIG:RelWithDebInfo>:-Og;-g1>")

# GoogleTest's and gmock's headers are parsed once for every test program instead of once per test
# source. All test programs share the one precompiled header, so their flags have to agree: the
# networking library's pkg-config flags bring _FILE_OFFSET_BITS=64 to most of them (it changes
# nothing on 64-bit Linux), and the others get it too. A test program whose flags still differ in
# a way the header depends on gets a -Winvalid-pch warning and parses the headers itself.
option(KRAVIX_TEST_PCH "Precompile GoogleTest's headers for the test programs" ON)
set(KRAVIX_TEST_PCH_DEFINITIONS _FILE_OFFSET_BITS=64)

# ccache caches sources built with a precompiled header only with this sloppiness; it is given to
# the test programs alone, through the launcher.
set(KRAVIX_TEST_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
if(KRAVIX_TEST_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
    set(KRAVIX_TEST_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# kravix_test_speedups(TARGET): the flags every test program is built with.
function(kravix_test_speedups target)
    target_compile_options(${target} PRIVATE ${KRAVIX_TEST_FLAGS})
    if(NOT KRAVIX_TEST_PCH)
        return()
    endif()
    if(NOT TARGET kravix_test_pch)
        # The donor is compiled like a test program: position independent for an executable.
        add_library(kravix_test_pch OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/TestPch.cpp)
        set_target_properties(kravix_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF
            CXX_COMPILER_LAUNCHER "${KRAVIX_TEST_LAUNCHER}")
        target_compile_options(kravix_test_pch PRIVATE -fPIE ${KRAVIX_TEST_FLAGS})
        target_compile_definitions(kravix_test_pch PRIVATE ${KRAVIX_TEST_PCH_DEFINITIONS})
        target_link_libraries(kravix_test_pch PRIVATE GTest::gtest GTest::gmock)
        target_precompile_headers(kravix_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    target_compile_definitions(${target} PRIVATE ${KRAVIX_TEST_PCH_DEFINITIONS})
    target_precompile_headers(${target} REUSE_FROM kravix_test_pch)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${KRAVIX_TEST_LAUNCHER}")
endfunction()
