#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

// A message box as the program asks for it: shown modally, centred, closed by one of its buttons.
struct MessageBoxRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QStringList buttons;
};

// The box as Qt shows it, built but not shown; the caller owns it.
QMessageBox* MakeMessageBox(const MessageBoxRequest& request, QWidget* parent = nullptr);

// Shows the box modally and returns once it has been closed.
void ShowMessageBox(const MessageBoxRequest& request);

// Who puts the boxes on screen. Tests put an answer of their own here, so that no box ever waits
// for a user; an empty one brings back the real box.
using MessageBoxShower = std::function<void(const MessageBoxRequest& request)>;
void SetMessageBoxShower(MessageBoxShower shower);
