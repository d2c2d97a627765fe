// The diagnostic sink: the machine reports odd bus accesses, lockups and register dumps here.
// Normally nothing is kept, so no caller may depend on what it is sent; a build configured
// with TRALVIN_DIAGNOSTICS=ON prints every line on stderr, to see why a game locks up.
#include "core/error.h"

#ifdef TRALVIN_DIAGNOSTICS
#include <cstdarg>
#include <cstdio>

void error(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
}
#else
void error(const char* fmt, ...) { (void)fmt; }
#endif

void error_init(void) {}

void error_shutdown(void) {}
