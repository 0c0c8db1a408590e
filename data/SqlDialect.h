#pragma once

#include <QString>

// The data store's statements are written once, in SQLite's SQL. For PostgreSQL they
// are translated here, by a short table of rules, so the differences between the engines
// live in one place:
//   printf('%.2f', x)          -> to_char(round(cast(x as numeric), 2), 'FM…0.00')
//   limit :start,:pagesize     -> limit :pagesize offset :start
//   [key]                      -> "key"
//   like                       -> ilike (case-insensitive like SQLite's LIKE)
//   where 1 and                -> where true and
//   max(a, b) (two arguments)  -> greatest(a, b)
//   insert or ignore into …    -> insert into … on conflict do nothing
// The schema is not translated: each engine has its own (umdlMain.cpp).
namespace SqlDialect {

QString ToPostgres(const QString &sqlite);

}  // namespace SqlDialect
