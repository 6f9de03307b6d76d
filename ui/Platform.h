#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class QPrinter;
class QWidget;

namespace floquist {

// Every modal question, dialog and desktop service goes through this interface, so that tests
// and scripted runs answer them without a modal dialog blocking.
class Platform {
  public:
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Icon { None, Information, Critical };
    enum class Reply { Ok, Yes, No, Cancel };

    virtual ~Platform() = default;

    virtual Reply message(QWidget* owner, const QString& text, const QString& title,
                          Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;
    // Returns the text typed, or an empty text on cancel.
    virtual QString inputBox(QWidget* owner, const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
    // File dialogs: the full path chosen, or an empty text on cancel. The filter is
    // "Description|*.ext". A name chosen for saving without an extension gets the filter's
    // ("myplant" becomes "myplant.grf"), so the open dialog's filter shows the file again.
    // After either dialog the keyboard focus returns to the window that asked.
    QString openFileName(QWidget* owner, const QString& title, const QString& filter);
    QString saveFileName(QWidget* owner, const QString& title, const QString& filter);
    // The printer dialog, preset with the orientation of the printer passed; false on cancel.
    // Printed or cancelled, the keyboard focus then returns to the window that asked.
    bool printerDialog(QWidget* owner, QPrinter& printer);

    virtual void setClipboardImage(const QImage& image) = 0;
    virtual QImage clipboardImage() = 0;
    // The clipboard's text: a block of cells a spreadsheet copied (rows by line, cells by tab).
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() = 0;
    // A picture of a window as it is drawn (the graph's capture for printing and copying).
    virtual QImage captureWindow(QWidget* window) = 0;

    // Opens an address in the desktop's browser; false when that fails.
    virtual bool openUrl(const QString& address) = 0;
    // Opens the program's help at a numbered topic.
    virtual void showHelp(QWidget* owner, int topic) = 0;
    virtual void beep() = 0;
    virtual double elapsedSeconds() = 0;
    // Ends the program at once, without a question.
    virtual void quit() = 0;

    // Answers the next open dialog with a path without showing it, so that a file named on
    // the command line opens through the window's own Open. `dropOpenAnswer` discards an
    // answer that no dialog took; `hasOpenAnswer` tells whether one is still waiting.
    void answerNextOpenDialog(const QString& path) { openAnswer_ = path; }
    void dropOpenAnswer() { openAnswer_.reset(); }
    bool hasOpenAnswer() const { return openAnswer_.has_value(); }

  protected:
    // The dialogs themselves; openFileName, saveFileName and printerDialog add the rules above.
    virtual QString openFileDialog(QWidget* owner, const QString& title,
                                   const QString& filter) = 0;
    virtual QString saveFileDialog(QWidget* owner, const QString& title,
                                   const QString& filter) = 0;
    virtual bool showPrinterDialog(QWidget* owner, QPrinter& printer) = 0;
    // The path given by `answerNextOpenDialog`, once; none when no answer waits.
    std::optional<QString> takeOpenAnswer() { return std::exchange(openAnswer_, std::nullopt); }

  private:
    std::optional<QString> openAnswer_;
};

// Converts "Graph Files|*.grf" to the Qt form "Graph Files (*.grf)"; a description that
// already ends with its pattern ("Floquist (*.grf)|*.grf") keeps it once.
QString toQtFilter(const QString& filter);
// The extension of the filter's first pattern without its dot ("grf"), or an empty text when
// the pattern names none ("*.*").
QString filterExtension(const QString& filter);
// The path with the filter's extension added when its file name has none.
QString withFilterExtension(const QString& path, const QString& filter);

}  // namespace floquist
