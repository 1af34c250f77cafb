#pragma once

// Qt's own texts (standard buttons, the file picker, a text field's context menu) in the app's
// language. The app speaks Chinese whatever the system's language, so its dialogs must too: an
// English "Cancel" or "Computer" in the middle of a Chinese screen reads as a fault.
namespace QtTranslations {

// Installs Qt's Simplified Chinese catalogue (qtbase_zh_CN.qm from Qt's translations folder) on
// the application, once. False, with a warning in the log, when the catalogue cannot be loaded:
// Qt's texts then stay English and the app works on.
bool install();

} // namespace QtTranslations
