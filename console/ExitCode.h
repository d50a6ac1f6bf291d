#pragma once
// What Purgewell.com tells the script that ran it. With several folders the highest code wins, so the
// order of the values is their weight.

enum class ExitCode : int {
    Done = 0,    // every folder is gone as asked (with /Preview: the preview ran)
    Stayed = 1,  // the runs ended, but something stayed
    Stopped = 2, // Ctrl+C or Ctrl+Break: nothing was removed after it
    Refused = 3, // protected, not a full path, ambiguous, access denied to the folder itself
    Missing = 4, // no such folder
    Usage = 5,   // the command line was wrong: nothing was removed
    Failed = 6,  // a run failed unexpectedly
    // The runs ended, but the /Report file could not be written where it was asked (the error stream
    // says why): a script that reads the report must not take an old one, or none, for this run's.
    ReportLost = 7,
};

inline ExitCode Worst(ExitCode a, ExitCode b)
{
    return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}
