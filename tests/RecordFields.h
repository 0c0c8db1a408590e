#pragma once

#include <QList>

#include <vector>

// One field of every record of a list, in the list's order: what a test compares.
template <typename Record, typename Field>
QList<Field> FieldOf(const std::vector<Record> &list, Field Record::*field) {
    QList<Field> values;
    values.reserve(qsizetype(list.size()));
    for (const Record &record : list) {
        values << record.*field;
    }
    return values;
}
