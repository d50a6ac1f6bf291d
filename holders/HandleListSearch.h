#pragma once
// The handle-by-handle way: through the system's list of every handle, which says each one's type, so
// only handles on files are copied. The way of every system but Wine (holders/wine/ChooseSearch).

#include "holders/HandleSearch.h"

void SearchTheHandleList(HandleSearch& search);
