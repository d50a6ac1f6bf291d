#pragma once
// The one question before a run: which folder, and what the options will do to it: what stays, which
// files the extension list lets go, and how they go.

#include <string>

#include "erase/EraseTree.h"

class TForm1;

// "Delete C:\build and everything in it? This cannot be undone.", or what stays under the options and
// how the files go ("... overwritten first ("Secure file deletion", DoD 7-Pass) ...").
std::wstring RunQuestionText(const std::wstring& path, const EraseOptions& options);

// Asks with Yes and No, No the default, over the main window. True only for Yes.
bool AskBeforeRun(TForm1& form, const std::wstring& path, const EraseOptions& options);
