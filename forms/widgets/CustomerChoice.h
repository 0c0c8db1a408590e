#pragma once

#include "TCustomer.h"

#include <QComboBox>

#include <vector>

// The choice of a customer by typing: any part of the full or short name (or the phone),
// or the name in pinyin ("hf", "hengfeng", "恒f" for 恒丰纺织), offers the matching
// customers, in the order they were given (by name in pinyin order); taking an offer (Enter, Tab or
// a click), moving through the entries with Up and Down, or typing a whole full or short name
// chooses one. The text and the chosen customer always agree: a text that names no customer, or
// several, chooses none and stays for correction. Customers who share a name are told apart in the
// offers by their short name and phone.
class CustomerChoice : public QComboBox {
    Q_OBJECT
public:
    explicit CustomerChoice(QWidget *parent = nullptr);

    void setCustomers(const std::vector<TCustomer> &customers);
    // The same, keeping the operator's work: the chosen customer stays chosen (under
    // its name as it is now), a text that chooses none stays as typed.
    void refreshCustomers(const std::vector<TCustomer> &customers);
    // The cid of the customer the text names, or 0.
    int chosenCid() const;
    // Chooses the customer with this cid; none (and an empty text) when it has no entry.
    void choose(int cid);
    void clearChoice() { choose(0); }

    // What the offers show of a customer, shared names told apart.
    static QString offerText(const TCustomer &customer, bool nameShared);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_chosenRow = -1;
};
