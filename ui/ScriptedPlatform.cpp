#include "ui/ScriptedPlatform.h"
#include "ui/LargeImage.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QWidget>

namespace floquist {

// A real file or printer dialog is a window of its own: while it is open the asking window loses the
// focus, and nothing gives it back when the dialog closes unless the program does.
void ScriptedPlatform::takeFocusAsADialogDoes() {
    QWidget dialog;
    dialog.setObjectName(QStringLiteral("qt_scripted_dialog"));
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    dialog.hide();
    QApplication::processEvents();
}

QString ScriptedPlatform::takeReply(const QString& fallback) {
    if (replies_.empty()) {
        return fallback;
    }
    QString reply = replies_.front();
    replies_.pop_front();
    return reply;
}

Platform::Reply ScriptedPlatform::message(QWidget*, const QString& text, const QString& title,
                                          Buttons buttons, Icon) {
    const bool yesNo = buttons == Buttons::YesNo;
    const bool yesNoCancel = buttons == Buttons::YesNoCancel;
    QString reply = takeReply(yesNo || yesNoCancel ? QStringLiteral("No") : QStringLiteral("OK"));
    Reply result = Reply::Ok;
    if (yesNoCancel && reply.compare("Cancel", Qt::CaseInsensitive) == 0) {
        result = Reply::Cancel;
        reply = QStringLiteral("Cancel");
    } else if (yesNo || yesNoCancel) {
        result = reply.compare("Yes", Qt::CaseInsensitive) == 0 ? Reply::Yes : Reply::No;
        reply = result == Reply::Yes ? QStringLiteral("Yes") : QStringLiteral("No");
    } else {
        reply = QStringLiteral("OK");
    }
    questions_.push_back({"message", title, text, reply});
    return result;
}

QString ScriptedPlatform::inputBox(QWidget*, const QString& prompt, const QString& title,
                                   const QString&) {
    QString reply = takeReply(QStringLiteral("Cancel"));
    questions_.push_back({"input", title, prompt, reply});
    return reply == QLatin1String("Cancel") ? QString() : reply;
}

QString ScriptedPlatform::openFileDialog(QWidget*, const QString& title, const QString& filter) {
    // A path answered in advance takes precedence over the queued replies.
    if (const std::optional<QString> answer = takeOpenAnswer()) {
        questions_.push_back({"open", title, filter, *answer});
        return *answer;
    }
    takeFocusAsADialogDoes();
    QString reply = takeReply(QStringLiteral("Cancel"));
    questions_.push_back({"open", title, filter, reply});
    return reply == QLatin1String("Cancel") ? QString() : reply;
}

QString ScriptedPlatform::saveFileDialog(QWidget*, const QString& title, const QString& filter) {
    takeFocusAsADialogDoes();
    QString reply = takeReply(QStringLiteral("Cancel"));
    questions_.push_back({"save", title, filter, reply});
    return reply == QLatin1String("Cancel") ? QString() : reply;
}

bool ScriptedPlatform::showPrinterDialog(QWidget*, QPrinter& printer) {
    takeFocusAsADialogDoes();
    QString reply = takeReply(QStringLiteral("Cancel"));
    questions_.push_back({"printer", QStringLiteral("Print"), QString(), reply});
    if (reply == QLatin1String("Cancel") || reply == QLatin1String("No")) {
        return false;
    }
    // OK accepts the dialog as it stands: with no printer here, the page goes to a PDF file in
    // the temporary folder rather than to a file named "OK".
    if (reply == QLatin1String("OK") || reply == QLatin1String("Yes")) {
        reply = QDir::temp().filePath(QStringLiteral("floquist-print.pdf"));
        questions_.back().reply = reply;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(reply);
    return true;
}

QImage ScriptedPlatform::captureWindow(QWidget* window) {
    return grabWidget(*window);
}

bool ScriptedPlatform::openUrl(const QString& address) {
    urls_ << address;
    return !browserFails_;
}

void ScriptedPlatform::showHelp(QWidget*, int topic) {
    helpTopics_.push_back(topic);
}

}  // namespace floquist
