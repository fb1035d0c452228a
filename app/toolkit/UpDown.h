#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Two arrow buttons bound to an edit that shows the position. The arrows and the Up and Down keys
// in the edit step by 1 and stop at the ends of the range. A whole number typed into the edit
// within the range becomes the position when it is read; anything else leaves it as it was.
class UpDown : public QWidget {
    Q_OBJECT

public:
    UpDown(QLineEdit* buddy, int min, int max, int position, QWidget* parent = nullptr);

    int position() const;
    // Clamps to the range and shows the value in the edit.
    void setPosition(int position);
    int minimum() const { return min_; }
    int maximum() const { return max_; }

    QLineEdit* buddy() const { return buddy_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void step(int delta);

    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int min_;
    int max_;
    mutable int position_;
};
