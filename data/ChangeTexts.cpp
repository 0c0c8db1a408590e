/*
 * Turns change history entries into Chinese text for the operator. One entry becomes a line of
 * time, workstation and user, followed by what changed; the wording of the change depends on its
 * action, and a helper drops fields that carry no information. The functions keep no state, so
 * they can be called in any order.
 */
#include "ChangeTexts.h"

#include <QStringList>

namespace {

// Without the placeholder, a field that was filled or cleared would show nothing on one side of
// the arrow.
QString shownValue(const QString &value) {
    return value.isEmpty() ? QStringLiteral("（空）") : value;
}

// The fields of a new or deleted record worth reading: an empty text or an empty roll
// says nothing.
QString listedFields(const std::vector<FieldChange> &changes, bool after) {
    QStringList parts;
    for (const FieldChange &c : changes) {
        const QString &v = after ? c.after : c.before;
        if (!v.isEmpty() && v != u"0" && v != u"0.00") {
            parts << c.label + u' ' + v;
        }
    }
    return parts.join(QStringLiteral("，"));
}

}  // namespace

QString HistoryKindText(HistoryKind kind) {
    // The enum value is the index, so the texts must stay in the order of HistoryKind, and a new
    // kind needs its text here.
    static const char *const texts[] = {"客户", "产品",   "出库单", "出库项目", "设置", "数据库",
                                        "损耗", "来坯单", "单价",   "收款",     "导入"};
    return QString::fromUtf8(texts[int(kind)]);
}

QString HistoryActionText(HistoryAction action) {
    static const char *const texts[] = {"新建",
                                        "修改",
                                        "删除",
                                        "从回收站恢复",
                                        "撤销删除",
                                        "管理密码已修改",
                                        "从备份恢复数据库",
                                        "复制到服务器",
                                        "导入",
                                        "撤销导入"};
    return QString::fromUtf8(texts[int(action)]);
}

QString DescribeChanges(const ChangeEntry &e) {
    const QString action = HistoryActionText(e.action);
    switch (e.action) {
        case HistoryAction::Update: {
            QStringList parts;
            for (const FieldChange &c : e.changes) {
                // The three-argument arg() replaces all markers in one pass, so a "%1" typed into
                // a field's value is shown as it is and not replaced.
                parts << QStringLiteral("%1 %2 → %3")
                             .arg(c.label, shownValue(c.before), shownValue(c.after));
            }
            return parts.join(QStringLiteral("；"));
        }
        case HistoryAction::Insert:
        case HistoryAction::UndoDelete:
        case HistoryAction::RestoreBackup:
        case HistoryAction::CopyToServer:
        case HistoryAction::Import:
        case HistoryAction::UndoImport: {
            const QString fields = listedFields(e.changes, true);
            return fields.isEmpty() ? action : action + QStringLiteral("：") + fields;
        }
        case HistoryAction::Delete: {
            // A deleted record has its content in the before values, so these are listed here,
            // whereas the group above lists the after values.
            const QString fields = listedFields(e.changes, false);
            return fields.isEmpty() ? action : action + QStringLiteral("：") + fields;
        }
        case HistoryAction::Restore:
        case HistoryAction::Password:
            break;
    }
    return action;
}

QString DescribeEntry(const ChangeEntry &e) {
    const QString when = DateTimeOfUnix(e.at).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QString who =
        e.osUser.isEmpty() ? e.workstation : QStringLiteral("%1(%2)").arg(e.workstation, e.osUser);
    const QString item =
        e.kind == HistoryKind::Item ? QStringLiteral("出库项目%1 ").arg(e.recordId) : QString();
    return QStringLiteral("%1 %2：%3%4").arg(when, who, item, DescribeChanges(e));
}
