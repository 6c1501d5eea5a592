#pragma once

// Loads Qt's own Russian texts (dialog buttons, file dialogs, the "replace?"
// question) into the application, so every window speaks one language.
// False when the translation files are not installed.
bool installQtRussian();
