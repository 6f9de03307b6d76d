#include "ui/ToolWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ui/Platform.h"
#include "ui/Program.h"

namespace floquist {

ToolWindow::ToolWindow(Program& program, const QString& name, const QString& caption,
                       QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      program_(program),
      designCaption_(caption) {
    setObjectName(name);
    setWindowTitle(caption);
}

void ToolWindow::showAndFocus() {
    show();
    raise();
    activateWindow();
}

QWidget* ToolWindow::control(const QString& name) const {
    return findChild<QWidget*>(name);
}

void ToolWindow::setCaption(const QString& controlName, const QString& text) {
    QWidget* w = control(controlName);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        frame->setTitle(text);
    } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
        field->setText(text);
    }
}

QString ToolWindow::captionOf(const QString& controlName) const {
    QWidget* w = control(controlName);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return button->text();
    }
    if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        return frame->title();
    }
    if (auto* field = qobject_cast<QLineEdit*>(w)) {
        return field->text();
    }
    return {};
}

namespace {

void place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                   twipsToPixels(height));
}

}  // namespace

EntryField* ToolWindow::addField(const QString& name, const QString& defaultText, double left,
                                 double top, double width, double height) {
    auto* field = new EntryField(name, defaultText, this);
    place(field, left, top, width, height);
    return field;
}

OutputField* ToolWindow::addOutput(const QString& name, const QString& pattern, double left,
                                   double top, double width, double height) {
    auto* field = new OutputField(name, pattern, this);
    place(field, left, top, width, height);
    return field;
}

QLabel* ToolWindow::addLabel(const QString& name, const QString& caption, double left, double top,
                             double width, double height) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    place(label, left, top, width, height);
    return label;
}

QPushButton* ToolWindow::addButton(const QString& name, const QString& caption, double left,
                                   double top, double width, double height) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    place(button, left, top, width, height);
    return button;
}

QRadioButton* ToolWindow::addOption(const QString& name, const QString& caption, double left,
                                    double top, double width, double height, QWidget* parent) {
    auto* option = new QRadioButton(caption, parent ? parent : this);
    option->setObjectName(name);
    place(option, left, top, width, height);
    return option;
}

QCheckBox* ToolWindow::addCheck(const QString& name, const QString& caption, double left,
                                double top, double width, double height) {
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(name);
    place(check, left, top, width, height);
    return check;
}

QGroupBox* ToolWindow::addFrame(const QString& name, const QString& caption, double left,
                                double top, double width, double height) {
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(name);
    place(frame, left, top, width, height);
    return frame;
}

void ToolWindow::setDesignSize(double width, double height) {
    setFixedSize(twipsToPixels(width), twipsToPixels(height));
}

void ToolWindow::showError(const QString& text, const QString& title) {
    program_.platform().message(this, text, title, Platform::Buttons::Ok);
}

}  // namespace floquist
