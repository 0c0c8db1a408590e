#pragma once

#include "TCustomer.h"
#include "TProduct.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A record's texts in the order of the import's fields (ImportFields), and as the import
// keeps them to take it back (a JSON array). Internal to the data library.

// cname_full, cname_short, contact, phone, email
QStringList CustomerTexts(const TCustomer &customer);
// pname, pspec, pcolor_type, plot_no, ppro_no
QStringList ProductTexts(const TProduct &product);

QString TextsJson(const QStringList &texts);
QStringList TextsFromJson(const QString &json);

// For each row's texts (customers: the full name first), the live customer of that full
// name, or 0: a batch of names to a statement.
std::vector<int> LiveCustomersNamed(const std::vector<const QStringList *> &rows);
// For each row's five texts, a live product with the very same ones, or 0: found by their
// contract and dye-lot number (an index's) a batch of rows to a statement; progress(done,
// total) after each.
std::vector<int> IdenticalProducts(const std::vector<const QStringList *> &rows,
                                   const std::function<void(qint64, qint64)> &progress);
