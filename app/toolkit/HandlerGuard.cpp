#include "HandlerGuard.h"

#include "ErrorBox.h"

#include <QString>

void ReportHandlerError(std::exception_ptr error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const HandlerAbandoned&) {
        // Left on purpose; there is nothing to tell.
        return;
    } catch (const std::exception& e) {
        // Errors of this program carry their text as UTF-8, the standard library's are ASCII.
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    ShowDefaultErrorBox(text);
}
