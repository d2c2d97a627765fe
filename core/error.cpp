// The diagnostic sink: the machine reports odd bus accesses and register dumps here, and
// nothing is kept, so no caller may depend on what it is sent.
#include "core/error.h"

void error(const char* fmt, ...)
{
    (void)fmt;
}

void error_init(void)
{
}

void error_shutdown(void)
{
}
