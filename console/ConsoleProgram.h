#pragma once
// Purgewell.com from its command line to its exit code: the switches checked whole, then each folder
// judged, asked about, run (or previewed) and reported, in the order given.

// The exit code (see ExitCode.h).
int RunConsoleProgram(const wchar_t* commandLine);
