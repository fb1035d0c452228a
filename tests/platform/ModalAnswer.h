#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

// Answers the next modal window as soon as it is up: polls for it, hands it to `answer`, which
// must close it. Polling stops after the first answer.
inline void AnswerNextModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

// What a message box showed, taken when it was answered.
struct SeenBox {
    bool shown = false;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Answers the next message box by its first button and records what it showed.
inline void AnswerNextBox(SeenBox& seen) {
    AnswerNextModal([&seen](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        seen.shown = true;
        if (!box) {
            w->close();
            return;
        }
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        box->buttons().value(0)->click();
    });
}
