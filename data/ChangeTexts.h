#pragma once

#include "ChangeLog.h"

#include <QString>

// The change history as the operator reads it.
QString HistoryKindText(HistoryKind kind);  // 客户, 产品, 出库单, 出库项目, 设置, 数据库
QString HistoryActionText(HistoryAction action);  // 新建, 修改, 删除, 从回收站恢复, …
// "第3匹 米数 49.80 → 48.50；…", or the action alone ("删除", "从回收站恢复").
QString DescribeChanges(const ChangeEntry &entry);
// "2026-12-16 14:32 仓库电脑(zhang)：第3匹 米数 49.80 → 48.50"
QString DescribeEntry(const ChangeEntry &entry);
