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

namespace floquist {

QString toQtFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        out << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    }
    return out.join(QStringLiteral(";;"));
}

QtPlatform::QtPlatform() {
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
        return box.exec() == QMessageBox::Yes ? Reply::Yes : Reply::No;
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
    return ok ? text : QString();
}

QString QtPlatform::openFileName(QWidget* owner, const QString& title, const QString& filter) {
    if (std::optional<QString> answer = takeOpenAnswer()) {
        return *answer;
    }
    return QFileDialog::getOpenFileName(owner, title, QString(), toQtFilter(filter));
}

QString QtPlatform::saveFileName(QWidget* owner, const QString& title, const QString& filter) {
    return QFileDialog::getSaveFileName(owner, title, QString(), toQtFilter(filter));
}

bool QtPlatform::printerDialog(QWidget* owner, QPrinter& printer) {
    QPrintDialog dialog(&printer, owner);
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

QImage QtPlatform::captureWindow(QWidget* window) {
    return window->grab().toImage();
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
    return static_cast<double>(clock_.elapsed()) / 1000.0;
}

void QtPlatform::quit() {
    QApplication::exit(0);
}

}  // namespace floquist
