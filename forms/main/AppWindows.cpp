/*
 * Builds the program's windows and links them by pointer; frmMain must come first because
 * frmOutwarehouse takes its actions while being built.
 */
#include "AppWindows.h"

AppWindows::AppWindows(Prompter &prompter, PrintService &printer)
    : frmMain(prompter),
      frmOutwarehouse(frmMain.actions(), prompter),
      frmOwPrint(prompter, printer),
      frmLabelPrint(prompter, printer),
      frmCustomQR(prompter) {
    frmMain.setOrderEditor(&frmOutwarehouse);
    frmMain.setCustomerQR(&frmCustomQR);
    frmMain.setPrinter(&printer);
    frmOutwarehouse.setPrintWindows(&frmOwPrint, &frmLabelPrint);
}
