/* The service library: a plain C interface, so any program can load it.
 *
 * Every text in and out is NUL-terminated UTF-8. The library owns every text it
 * returns; a returned text stays valid on the calling thread until that thread calls
 * the same function again. */
#ifndef LANTING_LIBCORE_H
#define LANTING_LIBCORE_H

#include "libcore_export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* code 0: success and data holds the answer; any other code: failure, data says why. */
typedef struct TCoreResult {
    int32_t code;
    const char *data;
} TCoreResult;

/* A vCard 3.0 contact card with the company's short name, the mobile phone and the
 * e-mail address. Empty texts leave their property out; NULL counts as empty. */
LIBCORE_API const char *MakeVcard(const char *shortName, const char *phone, const char *email);

/* Asks the update feed for the latest version. The feed's address comes from the
 * environment variable LIBCORE_UPDATE_URL, else from "update_url=" in libcore.ini
 * beside the library; without one it fails at once. The feed answers with JSON such as
 * {"result":{"version":"2.1"}}, which is handed back unchanged. Waits a few seconds at
 * most, takes at most 64 KiB, and verifies TLS certificates. */
LIBCORE_API TCoreResult Ping(void);

/* "true" when the dotted numeric version current is older than latest ("2.9" < "2.10",
 * "2.0" equals "2.0.0"), else "false". A version that is not dotted numbers fails. */
LIBCORE_API TCoreResult VersionLessThan(const char *current, const char *latest);

#ifdef __cplusplus
}
#endif

#endif
