// The source of the target that builds the test programs' precompiled header; the header is all
// it needs.
