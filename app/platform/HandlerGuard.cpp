/*
 * Rethrows the captured exception to sort it by type, then shows the text found for it in a modal
 * box.
 */
#include "HandlerGuard.h"

#include "ErrorBox.h"
#include "TextHelpers.h"

#include <QString>

void ReportHandlerError(std::exception_ptr error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const ConvertError& e) {
        text = e.text();
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    ShowDefaultErrorBox(text);
}
