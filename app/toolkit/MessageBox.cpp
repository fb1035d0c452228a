/*
 * Shows modal message boxes through a replaceable function kept in one static slot; while that
 * slot is empty, a real QMessageBox is built from the request, run and deleted.
 */
#include "MessageBox.h"

#include <QPushButton>

namespace {

MessageBoxShower& Shower() {
    static MessageBoxShower shower;
    return shower;
}

} // namespace

QMessageBox* MakeMessageBox(const MessageBoxRequest& request, QWidget* parent) {
    auto* box =
        new QMessageBox(request.icon, request.title, request.text, QMessageBox::NoButton, parent);
    // If the request names no buttons, Qt adds an OK button itself.
    for (const QString& button : request.buttons)
        box->addButton(button, QMessageBox::AcceptRole);
    return box;
}

void ShowMessageBox(const MessageBoxRequest& request) {
    // A copy: the shower may be replaced while its box is up.
    if (const MessageBoxShower shower = Shower()) {
        shower(request);
        return;
    }
    QMessageBox* box = MakeMessageBox(request);
    box->exec();
    delete box;
}

void SetMessageBoxShower(MessageBoxShower shower) {
    Shower() = std::move(shower);
}
