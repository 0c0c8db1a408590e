// A window that reaches into the engine's room. It must not compile: the build of this
// file is a test that passes only when the compiler cannot find the engine's header.
#include "ufrmMain.h"

#include "Connection.h"

bool ProbeIsServer() {
    return Connection::isServer();
}
