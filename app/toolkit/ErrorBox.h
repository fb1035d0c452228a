#pragma once

#include "MessageBox.h"

#include <QString>

class QMessageBox;
class QWidget;

// The text as the default error box shows it: a full stop added when the last character's code is
// above that of the full stop.
QString ErrorBoxText(const QString& text);

// The default error box: error icon, the text as above, one "OK" button, the application's title
// as caption.
MessageBoxRequest DefaultErrorBox(const QString& text);

// The same box built but not shown. The caller owns it.
QMessageBox* MakeDefaultErrorBox(const QString& text, QWidget* parent = nullptr);

// Shows the default error box modally and returns when the user has closed it.
void ShowDefaultErrorBox(const QString& text);
