/* How the service library's functions are exported: from the DLL when it is built,
 * imported by its users on Windows; default visibility elsewhere (the library hides
 * everything else). */
#ifndef LANTING_LIBCORE_EXPORT_H
#define LANTING_LIBCORE_EXPORT_H

#if defined(_WIN32)
#if defined(LIBCORE_BUILDING)
#define LIBCORE_API __declspec(dllexport)
#else
#define LIBCORE_API __declspec(dllimport)
#endif
#else
#define LIBCORE_API __attribute__((visibility("default")))
#endif

#endif
