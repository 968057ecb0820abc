# Read by CTest after the discovered tests: those paced by the wall clock run alone.
set_tests_properties(
    "Links/MatchTest.TheMastersSyncKeepsEveryClockWithinASecond/Clean  # GetParam() = false"
    "Links/MatchTest.TheMastersSyncKeepsEveryClockWithinASecond/Lossy  # GetParam() = true"
    PROPERTIES RUN_SERIAL TRUE)
