#pragma once
// The one question in the program whether it runs under Wine. Asked by the choosers of the Wine rooms
// (ChooseHostCare here, and the holder search's) and by tests; nowhere else.

// True when ntdll is Wine's.
bool RunsUnderWine();
