#pragma once

// Makes every text the operator sees Chinese, Qt's own too (message-box buttons, file,
// folder and print dialogs, the calendar, context menus), and the program's locale
// zh_CN whatever the system's: dates and month and day names in Chinese, "." as the
// decimal separator. Call once, after the application object exists.
void UseChineseEverywhere();

// Qt's file dialog writes the dates and sizes of files in the system's locale, which Qt
// reads from the environment once, when the application object is made. Call this
// before that, so those are Chinese too on an account set to another language.
void UseChineseSystemLocale();
