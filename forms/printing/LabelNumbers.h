#pragma once

#include <QStringView>

#include <optional>
#include <vector>

// The labels chosen by a text like "1-3, 7" (commas, Chinese commas, semicolons or blanks
// between the parts; a range from its first to its last number): every number from 1 to
// count, ascending, each once. An empty text chooses every label. None when the text is
// not such a list or names a label outside 1 to count.
std::optional<std::vector<int>> ParseLabelNumbers(QStringView text, int count);
