#pragma once
// Records what the program asks the shell to open while the object lives, instead of starting a
// browser or a document viewer on the test display.

#include "ui/ShellOpen.h"

#include <string>
#include <vector>

class OpenedTargets
{
  public:
    OpenedTargets()
    {
        SetShellOpenRecorder([this](const std::string& target) { targets.push_back(target); });
    }
    ~OpenedTargets() { SetShellOpenRecorder(nullptr); }
    OpenedTargets(const OpenedTargets&) = delete;
    OpenedTargets& operator=(const OpenedTargets&) = delete;

    std::vector<std::string> targets;
};
