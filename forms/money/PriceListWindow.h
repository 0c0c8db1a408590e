#pragma once

#include "RecordVersions.h"
#include "TPrice.h"

#include <QDialog>

#include <vector>

class CustomerChoice;
class DateField;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
struct TCustomer;

// The price list (单价): every price, found by 品名, 规格 or customer; below it a price typed
// and saved (Ctrl+S): for every customer or one, a 品名 and optionally a 规格, per 米 or 公斤,
// from a day on. A listed price is taken back to be changed (Enter), deleted (Delete, into
// the recycle bin) or its history shown (Ctrl+H). An order's item takes the price that
// applies on the order's day when it is saved, and keeps it.
class PriceListWindow : public QDialog {
    Q_OBJECT
public:
    explicit PriceListWindow(Prompter &prompter, QWidget *parent = nullptr);

    void setCustomers(const std::vector<TCustomer> &customers);
    // Every price, or (cid not 0) a customer's own and every customer's, and a new price
    // for that customer to type.
    void showFor(int cid);

    const std::vector<TPrice> &prices() const { return m_prices; }
    void reload();
    void savePrice();
    void deletePrice();

private:
    void build();
    void buildForm();
    void connectHandlers();
    void newPrice();
    void editChosen();
    void showHistory();

    Prompter &m_prompter;
    std::vector<TPrice> m_prices;
    int m_shownCustomer = 0;
    int m_editing = 0;  // the prid taken back into the form; 0 for a new price
    RecordVersion m_loaded;
    QLineEdit *edtPriceSearch = nullptr;
    QTreeWidget *lvPrices = nullptr;
    QLabel *lblPriceMode = nullptr;
    QCheckBox *chkPriceEveryCustomer = nullptr;
    CustomerChoice *cbPriceCustomer = nullptr;
    QLineEdit *edtPriceName = nullptr;
    QLineEdit *edtPriceSpec = nullptr;
    QComboBox *cbPriceUnit = nullptr;
    QLineEdit *edtPriceValue = nullptr;
    DateField *edtPriceFrom = nullptr;
    QLineEdit *edtPriceNote = nullptr;
    QPushButton *btnPriceNew = nullptr;
    QPushButton *btnPriceSave = nullptr;
    QPushButton *btnPriceDelete = nullptr;
};
