#pragma once

// The one way tests answer what the program shows modally. Message boxes go through the
// program's own seam (MessageBox.h) and are answered on the spot, without ever being put on
// screen; other modal windows (the warning dialog, a dialog of a test's own) are looked for as
// they open and answered there.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

struct MessageBoxRequest;

// A modal window as it was when it opened.
struct SeenModal {
    QString className; // "QMessageBox" for a message box
    QString title;
    QString text; // a message box's text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;     // a message box's button texts
    QString focusObjectName; // the widget holding the focus at that moment
};

// Answers modal windows one after another, in the order they open. One without a queued answer is
// recorded and dismissed (a message box at once, a dialog rejected), so a test never hangs on it.
// While one exists, no message box reaches the screen.
class ModalAnswerer : public QObject {
public:
    // The window, or null for a message box; what it showed.
    using Answer = std::function<void(QWidget* window, const SeenModal& seen)>;

    ModalAnswerer();
    ~ModalAnswerer() override;
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    void expect(Answer answer) { answers_.push_back(std::move(answer)); }
    const std::vector<SeenModal>& seen() const { return seen_; }
    // How many message boxes were shown.
    int boxes() const;
    int unanswered() const { return unanswered_; }
    int pendingAnswers() const { return static_cast<int>(answers_.size()); }

    // Common answers.
    static Answer ClickButton(const QString& text);
    static Answer PressKey(int key);

private:
    void poll();
    void answerBox(const MessageBoxRequest& request);

    QTimer timer_;
    std::deque<Answer> answers_;
    std::vector<SeenModal> seen_;
    QPointer<QWidget> current_;
    int unanswered_ = 0;
};

Q_DECLARE_METATYPE(ModalAnswerer::Answer)
