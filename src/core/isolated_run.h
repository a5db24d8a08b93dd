// The lower layers' way to run work in a child process of its own (platform/isolated_run.h):
// the layers above core reach the operating system only through core, and this is the one
// service of that kind they need besides platform/system.h.
#pragma once

#include "platform/isolated_run.h"
