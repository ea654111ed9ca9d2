#pragma once
// Qt's own dialogs (print, file, colour) and the standard buttons of the forms speak the
// interface's language, Spanish, through Qt's translations of its own texts.

// Installs Qt's Spanish translations in the application; false when they are not installed.
bool LoadQtTranslations();
