/*
 * Builds the default error box and runs it modally, after closing its text with a full stop where
 * needed.
 */
#include "ErrorBox.h"

#include <QGuiApplication>
#include <QMessageBox>

QString ErrorBoxText(const QString& text) {
    // "Disk full" ends in l (108), above the full stop's 46, and gains one; "Stop!" ends in 33 and
    // stays as it is.
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

QMessageBox* MakeDefaultErrorBox(const QString& text, QWidget* parent) {
    auto* box = new QMessageBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                                ErrorBoxText(text), QMessageBox::NoButton, parent);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    return box;
}

void ShowDefaultErrorBox(const QString& text) {
    QMessageBox* box = MakeDefaultErrorBox(text);
    box->exec();
    // Without a parent nothing else would free the box.
    delete box;
}
