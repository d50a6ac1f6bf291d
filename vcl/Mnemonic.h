#pragma once
// Access keys: the character after a caption's single "&" is underlined and pressed with Alt ("&&"
// shows one "&" and marks nothing).

#include <string_view>

namespace vcl
{

// The caption's access key in lower case, or 0 when it has none.
char MnemonicOf(std::string_view caption);

// True when the character of a WM_SYSCHAR or WM_CHAR is the caption's access key.
bool IsMnemonicKey(std::string_view caption, unsigned key);

} // namespace vcl
