#pragma once

class QAction;

// The action list of the main window. The actions belong to TfrmMain; the tabs and
// the order editor put them on their toolbars and menus.
struct MainActions {
    QAction *acCustomerAdd = nullptr;
    QAction *acCustomerDel = nullptr;
    QAction *acProductAdd = nullptr;
    QAction *acProductDel = nullptr;
    QAction *acOutwarehouseAdd = nullptr;
    QAction *acOutwarehouseDel = nullptr;
    QAction *acOutwarehouseEdit = nullptr;
    QAction *acOhitemAdd = nullptr;
    QAction *acOhitemDel = nullptr;
    QAction *acPrintOh = nullptr;
    QAction *acPrintLabel = nullptr;
};
