/*
 * Declares the Qt-backed platform. It overrides every pure hook of Platform, including the
 * protected dialog hooks that the base wraps with its focus and extension rules, and keeps a timer
 * for elapsedSeconds.
 */
#pragma once

#include <QElapsedTimer>

#include "ui/Platform.h"

namespace floquist {

// The platform of the windowed program: real dialogs, clipboard, browser and help viewer.
class QtPlatform : public Platform {
  public:
    QtPlatform();

    Reply message(QWidget* owner, const QString& text, const QString& title, Buttons buttons,
                  Icon icon) override;
    QString inputBox(QWidget* owner, const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    void setClipboardImage(const QImage& image) override;
    QImage clipboardImage() override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() override;
    QImage captureWindow(QWidget* window) override;
    bool openUrl(const QString& address) override;
    void showHelp(QWidget* owner, int topic) override;
    void beep() override;
    double elapsedSeconds() override;
    void quit() override;

  protected:
    // Reached through Platform's openFileName and saveFileName, which add the focus return and the
    // extension rule around these calls.
    QString openFileDialog(QWidget* owner, const QString& title, const QString& filter) override;
    QString saveFileDialog(QWidget* owner, const QString& title, const QString& filter) override;
    bool showPrinterDialog(QWidget* owner, QPrinter& printer) override;

  private:
    // Started in the constructor and read by elapsedSeconds.
    QElapsedTimer clock_;
};

}  // namespace floquist
