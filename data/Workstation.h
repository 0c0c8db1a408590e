#pragma once

#include <QString>

// Who writes this program's history entries: the computer's name as its operating system
// shows it, and the operating-system account.
QString ThisWorkstation();
QString ThisOsUser();
