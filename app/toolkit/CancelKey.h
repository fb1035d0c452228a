#pragma once

class QAbstractButton;
class QWidget;

// Esc clicks the button at once, through its normal click path, but only while the page is shown.
void BindCancelKey(QAbstractButton* button, QWidget* page);
