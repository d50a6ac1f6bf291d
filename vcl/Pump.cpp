/*
 * Forwards to the global application object, sparing callers its header.
 */
#include "vcl/Pump.h"

#include "vcl/Application.h"

namespace vcl
{

void ProcessMessages()
{
    Application.ProcessMessages();
}

} // namespace vcl
