// The machine's diagnostic sink: printf-style lines (reset lines, register dump, lockups and
// unused accesses), discarded unless the build prints them (TRALVIN_DIAGNOSTICS).
#ifndef TRALVIN_CORE_ERROR_H
#define TRALVIN_CORE_ERROR_H

// C++ linkage on purpose: the C library's <error.h> has a C function of the same name, which
// must never be included next to this header.
void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void error_init(void);
void error_shutdown(void);

#endif
