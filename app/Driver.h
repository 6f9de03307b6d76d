#pragma once

#include <QJsonObject>
#include <QString>
#include <iosfwd>
#include <optional>

namespace floquist {

class MainWindow;
class Program;
class ScriptedPlatform;

// Scripted driving: runs the real windows without showing them on a screen, step by step as a
// user would work, and reports the final state. A script is {"steps": [...]} with the verbs
// menu, key, set, type, click, dblclick, answer, clipboard, mouse, canvas and grab, and an
// optional "workarea". `set` also writes a table's cell ("Network.Nodes.3.1", row and column
// from 0) and a control's own text value (the network drawing's selected item).
class Driver {
  public:
    Driver(Program& program, MainWindow& graph, ScriptedPlatform& platform);

    // Runs one step; returns an error text naming the step when the step names an unknown
    // window, control or verb, or asks what a user cannot do (type into a disabled or hidden
    // field, press a disabled button), which stops a run; else an empty text.
    QString runStep(const QJsonObject& step, int index);
    // The state: messages, windows with their controls, graph values and what was drawn.
    QJsonObject state() const;

    // Runs a whole script file; prints the final state as JSON to `out` and errors to `err`.
    // Exit status 0, or 2 for an unreadable script or a step naming something unknown.
    static int runScriptFile(const QString& path, std::ostream& out, std::ostream& err);

  private:
    // The verbs of runStep: each returns why its step could not be done, or an empty text.
    QString chooseMenu(const QJsonObject& step);
    QString pressKey(const QJsonObject& step);
    QString enterText(const QJsonObject& step);
    QString click(const QJsonObject& step);
    QString doubleClick(const QJsonObject& step);
    QString fillClipboard(const QJsonObject& step);
    QString queueAnswer(const QJsonObject& step);
    QString moveMouse(const QJsonObject& step);
    QString saveCanvas(const QJsonObject& step);
    QString grabWindow(const QJsonObject& step);

    QWidget* findControl(const QString& qualifiedName, QString* error) const;
    // A window the state lists, by name ("Graph", "Splash1", "Supply"), or nullptr.
    QWidget* topWindow(const QString& name) const;
    static QString unusable(const QWidget* control, bool mustBeVisible);
    // `set` on a table cell "Window.Table.ROW.COLUMN": none when the name is no such cell,
    // an empty text when set, else why it cannot be.
    std::optional<QString> setTableCell(const QString& name, const QJsonValue& text) const;

    Program& program_;
    MainWindow& graph_;
    ScriptedPlatform& platform_;
};

}  // namespace floquist
