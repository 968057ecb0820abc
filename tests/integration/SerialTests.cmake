# Read by CTest after the discovered tests: those paced by the wall clock run alone. The names
# follow MatchTest.cpp; CTest has no way to ask here whether a test exists.
set_tests_properties(
    "Links/MatchTest.EveryClockStaysWithinASecondForThreeMinutesWhileTheClocksDrift/Clean  # GetParam() = false"
    "Links/MatchTest.EveryClockStaysWithinASecondForThreeMinutesWhileTheClocksDrift/Lossy  # GetParam() = true"
    PROPERTIES RUN_SERIAL TRUE)
