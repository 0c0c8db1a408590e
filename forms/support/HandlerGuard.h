#pragma once

#include "LiveWrites.h"

#include <functional>

class Prompter;

// Runs one user action. An error that escapes it (a failed statement, a locked or broken
// database file) is reported to the operator in a message box and logged; the program
// goes on and the action is abandoned where the error arose. Exceptions never cross
// Qt's event loop.
void RunHandler(Prompter &prompter, const char *handlerName, const std::function<void()> &handler);

// A slot that runs receiver->method() through RunHandler, for connect().
template <class Receiver>
auto Guarded(Prompter &prompter, const char *handlerName, Receiver *receiver,
             void (Receiver::*method)()) {
    return [&prompter, handlerName, receiver, method] {
        RunHandler(prompter, handlerName, [receiver, method] { (receiver->*method)(); });
    };
}

// Before a record loaded into a form or list is changed: when another workstation has
// deleted it meanwhile, reload shows the list as it is now and RecordGone tells the
// operator (through the handler's guard); nothing is written.
void EnsureStillThere(const std::function<void()> &check, const std::function<void()> &reload);

// A save of a record loaded earlier, which another workstation may have changed since
// (save throws RecordChanged, having written nothing). The operator then reads what
// changed and chooses: "重新读取" runs reread (the current values replace the typed
// ones), "保留我的修改" runs keep with the record as stored now (the typed text stays,
// and the next save knowingly replaces it). True when save went through.
bool SaveUnlessChanged(Prompter &prompter, const std::function<void()> &save,
                       const std::function<void()> &reread,
                       const std::function<void(const RecordVersion &)> &keep);

// A deletion of a record loaded earlier: when another workstation changed it since, the
// form shows the record as stored now and RecordChanged tells the operator (through the
// handler's guard), who may then delete it as it is.
void DeleteUnlessChanged(const std::function<void()> &remove, const std::function<void()> &reread);

// A record a form loaded: its kind and id, the version the form holds (updated when the
// operator keeps the typed text after a change elsewhere), how to show the list again
// after a deletion elsewhere, and how to show the record as stored now.
struct LoadedRecord {
    DeletedKind kind = DeletedKind::Customer;
    int id = 0;
    RecordVersion *loaded = nullptr;
    std::function<void()> reloadList;
    std::function<void()> reread;
};
// Saves the form into the record through write (the data store's update), checked and
// written in one: deleted elsewhere, RecordGone after reloadList; changed elsewhere, the
// operator's choice (SaveUnlessChanged). True when it was written.
bool SaveLoaded(Prompter &prompter, const LoadedRecord &record, const std::function<void()> &write);
// Deletes the record through remove as the operator saw it (seen: the form's version
// when the form holds it, else empty), checked and written in one.
void DeleteLoaded(const LoadedRecord &record, const RecordVersion &seen,
                  const std::function<void()> &remove);
