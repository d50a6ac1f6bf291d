/* A DLL that the DLL-search test places beside the test executable, as a planted DLL would lie
   beside the program in a Downloads folder. */
__declspec(dllexport) int PlantedProbe(void)
{
    return 42;
}
