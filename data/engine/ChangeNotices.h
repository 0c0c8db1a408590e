#pragma once

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QTimer>

// What other workstations commit on a shared server, as it arrives: the server sends
// the name of every table a transaction changed (a trigger, in the same transaction),
// and this hears it on the data store's connection. The file sends nothing: one
// program has it open (database.lock). A lost connection is listened to again once it
// is back, and everything counts as changed then, since notices may have been missed.
class ChangeNotices : public QObject {
    Q_OBJECT
public:
    explicit ChangeNotices(QObject *parent = nullptr);
    // True while notices can arrive (the connection is a server's and listens).
    bool listening() const;

signals:
    // The tables another workstation changed: customers, products, outwarehouses,
    // outwarehouses_items, roll_checks; all of them after a reconnect.
    void changed(const QStringList &tables);
    // The server cannot be reached (said once, however long it lasts): the watch tries
    // again after a pause that grows to a minute.
    void connectionLost(const QString &why);
    // The connection is back after connectionLost.
    void connectionBack();

private:
    void listen();
    void heard(const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload);

    QTimer m_watch;                 // listens again on a new connection after a reconnect
    QPointer<QSqlDriver> m_driver;  // the connection's driver that listens
    bool m_listened = false;        // notices arrived before: a new connection may have missed some
    bool m_lost = false;            // connectionLost said, connectionBack not yet
};

// The tables whose changes are sent.
QStringList NoticedTables();
