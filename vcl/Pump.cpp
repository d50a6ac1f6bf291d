#include "vcl/Pump.h"

#include "vcl/Application.h"

namespace vcl
{

namespace
{
unsigned long long callCount = 0;
}

void ProcessMessages()
{
    ++callCount;
    Application.ProcessMessages();
}

unsigned long long ProcessMessagesCallCount()
{
    return callCount;
}

} // namespace vcl
