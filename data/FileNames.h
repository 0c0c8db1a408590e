#pragma once

#include <QString>

// A file's name made from the operator's words (a customer's short name), that every
// Windows and Linux folder takes and every program on the PC opens:
//   - characters no Windows file name may hold (\ / : * ? " < > | and controls) become "_";
//   - a trailing dot or space, which Windows drops without a word, is cut;
//   - a device name Windows reserves (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, in any
//     case, with or without an extension) gets "_" in front;
//   - nothing left becomes "_".
QString SafeFileName(const QString &name);

// The longest path, in characters, that the operator's other Windows programs (Explorer,
// a PDF reader, Excel) open: MAX_PATH without its terminating zero.
inline constexpr int MaxOpenablePathLength = 259;
