#pragma once

#include <QStackedWidget>
#include <QStringList>
#include <QVector>

// Pages shown one at a time, without tabs: only the program changes the page, so Ctrl+Tab and
// Ctrl+Shift+Tab do nothing. It takes the focus itself, so Tab from a page's last control leaves
// the page.
class PageControl : public QStackedWidget {
    Q_OBJECT

public:
    explicit PageControl(QWidget* parent = nullptr);

    int addPage(QWidget* page, const QString& caption);
    int pageCount() const { return count(); }
    QWidget* page(int index) const { return widget(index); }
    QString pageCaption(int index) const;

    int activePageIndex() const { return currentIndex(); }
    // Shows the page; when the keyboard focus was on the page left, it goes to the first control
    // of the new page in tab order (the focus chain after the page).
    void setActivePageIndex(int index);

    // Kept for each page; no tab is ever drawn.
    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const;

    // The first control inside the page that Tab would reach, or null.
    static QWidget* firstTabControl(QWidget* page);

private:
    QStringList captions_;
    QVector<bool> tabVisible_;
};
