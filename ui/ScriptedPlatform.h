#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "ui/Platform.h"

namespace floquist {

// The platform of tests and of `floquist drive`: questions take queued replies and are
// recorded; nothing modal ever opens.
//
// A reply is "OK", "Yes", "No", "Cancel", an input-box text, a file path for a file dialog, or
// a PDF path for the printer dialog (printing then goes to that file; OK prints to a PDF in
// the temporary folder). A question with no
// queued reply gets OK (an OK message box), No (a Yes/No or Yes/No/Cancel question: the old
// work is discarded, as when no question was asked) or Cancel (everything else).
class ScriptedPlatform : public Platform {
  public:
    struct Question {
        QString kind;  // "message", "input", "open", "save", "printer"
        QString title;
        QString text;
        QString reply;
    };

    void queueReply(const QString& reply) { replies_.push_back(reply); }
    const std::vector<Question>& questions() const { return questions_; }
    const QStringList& openedUrls() const { return urls_; }
    const std::vector<int>& helpTopics() const { return helpTopics_; }
    bool quitRequested() const { return quit_; }
    int beeps() const { return beeps_; }
    // Makes the next browser requests fail, as when no browser is installed.
    void setBrowserFails(bool fails) { browserFails_ = fails; }

    Reply message(QWidget* owner, const QString& text, const QString& title, Buttons buttons,
                  Icon icon) override;
    QString inputBox(QWidget* owner, const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    void setClipboardImage(const QImage& image) override { clipboard_ = image; }
    QImage clipboardImage() override { return clipboard_; }
    void setClipboardText(const QString& text) override { clipboardText_ = text; }
    QString clipboardText() override { return clipboardText_; }
    QImage captureWindow(QWidget* window) override;
    bool openUrl(const QString& address) override;
    void showHelp(QWidget* owner, int topic) override;
    void beep() override { ++beeps_; }
    // A clock that moves one second at every reading, so waits end at once.
    double elapsedSeconds() override { return clock_ += 1.0; }
    void quit() override { quit_ = true; }

  protected:
    QString openFileDialog(QWidget* owner, const QString& title, const QString& filter) override;
    QString saveFileDialog(QWidget* owner, const QString& title, const QString& filter) override;
    bool showPrinterDialog(QWidget* owner, QPrinter& printer) override;

  private:
    QString takeReply(const QString& fallback);
    static void takeFocusAsADialogDoes();

    std::deque<QString> replies_;
    std::vector<Question> questions_;
    QStringList urls_;
    std::vector<int> helpTopics_;
    QImage clipboard_;
    QString clipboardText_;
    double clock_ = 0;
    int beeps_ = 0;
    bool quit_ = false;
    bool browserFails_ = false;
};

}  // namespace floquist
