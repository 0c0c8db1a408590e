/*
 * Builds the program's windows around one shared prompter, then links them by pointer once all of
 * them exist.
 */
#include "AppWindows.h"

AppWindows::AppWindows(Prompter &prompter)
    : frmMain(prompter),
      frmOutwarehouse(frmMain, prompter),
      frmOwPrint(prompter),
      frmLabelPrint(prompter),
      frmCustomQR(prompter) {
    frmMain.setOrderEditor(&frmOutwarehouse);
    frmMain.setCustomerQR(&frmCustomQR);
    frmOutwarehouse.setPrintWindows(&frmOwPrint, &frmLabelPrint);
}
