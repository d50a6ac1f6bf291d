// Not a test: stands in for the program the shell starts to open a test file type or address. Started
// as `open_recorder.exe <record file> <target>`, it writes the target and the show command it was
// given into the record file, one per line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (__argc < 3)
        return 2;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    // Written under another name and renamed, so the test never reads half a record.
    char partial[MAX_PATH + 8];
    snprintf(partial, sizeof partial, "%s.part", __argv[1]);
    FILE* file = fopen(partial, "wb");
    if (!file)
        return 3;
    fprintf(file, "%s\n%d\n", __argv[2], show);
    fclose(file);
    return MoveFileA(partial, __argv[1]) ? 0 : 4;
}
