#include "vcl/Mnemonic.h"

#include <windows.h>

namespace vcl
{

namespace
{

char Lower(char c)
{
    // The caption's 8-bit character in the ANSI code page, lowered as the system does.
    char text[2] = {c, 0};
    CharLowerBuffA(text, 1);
    return text[0];
}

} // namespace

char MnemonicOf(std::string_view caption)
{
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] != '&')
            return Lower(caption[i + 1]);
        ++i; // "&&" is a plain "&"
    }
    return 0;
}

bool IsMnemonicKey(std::string_view caption, unsigned key)
{
    const char mnemonic = MnemonicOf(caption);
    return mnemonic != 0 && key <= 0xFF && Lower(static_cast<char>(key)) == mnemonic;
}

} // namespace vcl
