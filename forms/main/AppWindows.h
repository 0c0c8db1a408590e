#pragma once

#include "uFrmCustomQR.h"
#include "uFrmLabelPrint.h"
#include "uFrmOutwarehouse.h"
#include "ufrmMain.h"
#include "ufrmOwPrint.h"

class PrintService;
class Prompter;

// The program's windows, created once after the login in this order and linked to
// one another; every window is reused for as long as the program runs.
struct AppWindows {
    AppWindows(Prompter &prompter, PrintService &printer);

    TfrmMain frmMain;
    TfrmOutwarehouse frmOutwarehouse;
    TfrmOwPrint frmOwPrint;
    TfrmLabelPrint frmLabelPrint;
    TfrmCustomQR frmCustomQR;
};
