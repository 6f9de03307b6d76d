/*
 * Implements Platform with Qt's modal dialogs, the application clipboard, desktop services and the
 * help viewer. The message box maps its button set onto the Reply values. Input and file dialogs
 * return an empty text on cancel. The open dialog first hands out any path queued by
 * answerNextOpenDialog, and the save dialog adds the filter's extension itself. Elapsed time
 * counts from construction.
 */
#include "ui/QtPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include "ui/HelpViewer.h"
#include "ui/LargeImage.h"

namespace floquist {

QtPlatform::QtPlatform() {
    // Started here, so elapsedSeconds measures from the moment the platform is made.
    clock_.start();
}

Platform::Reply QtPlatform::message(QWidget* owner, const QString& text, const QString& title,
                                    Buttons buttons, Icon icon) {
    QMessageBox box(owner);
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(icon == Icon::Critical      ? QMessageBox::Critical
                : icon == Icon::Information ? QMessageBox::Information
                                            : QMessageBox::NoIcon);
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Any result other than Yes is reported as No.
        return box.exec() == QMessageBox::Yes ? Reply::Yes : Reply::No;
    }
    if (buttons == Buttons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape, or closing the box, answers Cancel, and Enter presses Yes; any result that is
        // neither Yes nor No below also counts as Cancel.
        box.setEscapeButton(QMessageBox::Cancel);
        const int pressed = box.exec();
        return pressed == QMessageBox::Yes ? Reply::Yes
               : pressed == QMessageBox::No ? Reply::No
                                            : Reply::Cancel;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Reply::Ok;
}

QString QtPlatform::inputBox(QWidget* owner, const QString& prompt, const QString& title,
                             const QString& defaultText) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // ok is false when the dialog is cancelled, so a cancel returns an empty text even when
    // defaultText was shown.
    return ok ? text : QString();
}

QString QtPlatform::openFileDialog(QWidget* owner, const QString& title, const QString& filter) {
    // A queued answer is taken once and returned without showing anything; the next call shows the
    // real dialog.
    if (std::optional<QString> answer = takeOpenAnswer()) {
        return *answer;
    }
    return QFileDialog::getOpenFileName(owner, title, QString(), toQtFilter(filter));
}

QString QtPlatform::saveFileDialog(QWidget* owner, const QString& title, const QString& filter) {
    // The dialog adds the extension itself, so that its overwrite question is asked about
    // the file that will be written.
    QFileDialog dialog(owner, title, QString(), toQtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A filter without a plain extension, such as "*.*", gives an empty suffix, so none is added.
    dialog.setDefaultSuffix(filterExtension(filter));
    // Cancelling, or accepting with no file selected, gives an empty path, which saveFileName
    // passes through unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

bool QtPlatform::showPrinterDialog(QWidget* owner, QPrinter& printer) {
    QPrintDialog dialog(&printer, owner);
    // Only the whole document can be printed: the page-range and selection choices are turned off.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
}

void QtPlatform::setClipboardImage(const QImage& image) {
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setImage(image);
}

QImage QtPlatform::clipboardImage() {
    return QApplication::clipboard()->image();
}

void QtPlatform::setClipboardText(const QString& text) {
    QApplication::clipboard()->setText(text);
}

QString QtPlatform::clipboardText() {
    return QApplication::clipboard()->text();
}

QImage QtPlatform::captureWindow(QWidget* window) {
    // The window must not be null, since it is dereferenced for grabWidget.
    return grabWidget(*window);
}

bool QtPlatform::openUrl(const QString& address) {
    return QDesktopServices::openUrl(QUrl(address));
}

void QtPlatform::showHelp(QWidget* owner, int topic) {
    HelpViewer::showTopic(owner, topic);
}

void QtPlatform::beep() {
    QApplication::beep();
}

double QtPlatform::elapsedSeconds() {
    // The timer counts milliseconds; dividing by 1000 gives seconds, so 1500 ms reads as 1.5.
    return static_cast<double>(clock_.elapsed()) / 1000.0;
}

void QtPlatform::quit() {
    // Ends the event loop with exit code 0 without asking any window.
    QApplication::exit(0);
}

}  // namespace floquist
