#pragma once

// Makes every text the operator sees Chinese, Qt's own too (message-box buttons, file,
// folder and print dialogs, the calendar, context menus), and the program's locale
// zh_CN whatever the system's: dates and month and day names in Chinese, "." as the
// decimal separator. Call once, after the application object exists.
void UseChineseEverywhere();
