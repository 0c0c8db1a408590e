#pragma once

#include "FabricBalance.h"

#include <QDate>

#include <functional>
#include <optional>
#include <vector>

// 全部结存 summed from the records themselves, up to the end of day: where the file keeps
// no sums, or records lie after the day. Every line, the oldest fabric first; none when
// stop, asked between two ranges of orders, ends it. Internal to the data library.
std::optional<std::vector<TContractBalance>> SummedFabricOnHand(QDate day,
                                                                const std::function<bool()> &stop);
