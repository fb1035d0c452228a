/*
 * Describes the default error box once, as a request, so that the box built for a caller and the
 * one shown modally are alike.
 */
#include "ErrorBox.h"

#include <QGuiApplication>
#include <QMessageBox>

QString ErrorBoxText(const QString& text) {
    // "Port 80" ends in 0, code 48, above the full stop's 46, and becomes "Port 80."; empty text
    // stays empty.
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

MessageBoxRequest DefaultErrorBox(const QString& text) {
    return {QMessageBox::Critical,
            QGuiApplication::applicationDisplayName(),
            ErrorBoxText(text),
            {QStringLiteral("OK")}};
}

QMessageBox* MakeDefaultErrorBox(const QString& text, QWidget* parent) {
    return MakeMessageBox(DefaultErrorBox(text), parent);
}

void ShowDefaultErrorBox(const QString& text) {
    ShowMessageBox(DefaultErrorBox(text));
}
